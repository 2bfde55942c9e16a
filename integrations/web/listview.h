// What a list view shows, as the e-mail builder turns it into a table: its
// columns (a caption and a width; width 0 is a hidden column) and its items
// (a caption for the first column, sub-items for the next ones).
#pragma once

#include <string>
#include <vector>

#include "foundation/delimited.h"

namespace brevanth {

struct tlistviewdefn {
  struct Column {
    std::string Caption;
    int Width = 0;
  };
  struct Item {
    std::string Caption;
    StringList SubItems;  // sub-item i belongs to column i + 1
  };
  std::vector<Column> Columns;
  std::vector<Item> Items;
};

}  // namespace brevanth
