// brevanth: the laboratory's daily export of received job numbers by hour.
#include <cstdio>

int main(int argc, char** argv) {
  std::puts("Brevanth: the daily export is not built yet.");
  return 0;
}
