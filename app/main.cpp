// brevanth: the laboratory's daily export of received job numbers by hour.
#include "app/program.h"

int main(int argc, char** argv) { return brevanth::runprogram(argc, argv); }
