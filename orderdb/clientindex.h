// One-field indexes of a client dataset, found or made the way the order
// database's table classes use them.
//
// `addclientindex` makes current the index named `makeindexname(field)`
// ("field__Idx"), or else any index whose field list is just that field
// (letter case ignored; a later one wins). When there is none it creates the
// named index without making it current, so that the next call finds it and
// makes it current, and answers whether the definitions grew. An empty field
// name returns the dataset to its default order and answers false. Never
// raises.
#pragma once

#include <string>
#include <string_view>

namespace brevanth {

class TClientDataSet;

std::string makeindexname(std::string_view fieldname);
bool addclientindex(TClientDataSet& cds, std::string_view fieldname);

}  // namespace brevanth
