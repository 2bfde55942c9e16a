/*
 * Stores the cells in one flat array, row after row. Both count setters go through resize, which
 * alone changes the shape, so the three vectors stay in step with cols_ and rows_. The accessors
 * check against those counts before they index.
 */
#include "platform/stringgrid.h"

#include <algorithm>

namespace brevanth {

void TStringGrid::resize(int cols, int rows) {
  cols = std::max(cols, 0);
  rows = std::max(rows, 0);
  // The column count is part of a cell's index, so cells move to a new array: growing from 3 to 5
  // columns takes column 1, row 1 from index 4 to 6.
  std::vector<std::string> cells(static_cast<size_t>(cols) * static_cast<size_t>(rows));
  for (int r = 0; r < std::min(rows, rows_); ++r)
    for (int c = 0; c < std::min(cols, cols_); ++c)
      cells[static_cast<size_t>(r) * static_cast<size_t>(cols) + static_cast<size_t>(c)] =
          std::move(cells_[static_cast<size_t>(r) * static_cast<size_t>(cols_) + static_cast<size_t>(c)]);
  cells_ = std::move(cells);
  // Set after the loop, which needs the old count to find its source cells.
  cols_ = cols;
  rows_ = rows;
  colwidths_.resize(static_cast<size_t>(cols), -1);
  rowheights_.resize(static_cast<size_t>(rows), -1);
}

void TStringGrid::SetColCount(int count) { resize(count, rows_); }
void TStringGrid::SetRowCount(int count) { resize(cols_, count); }

int TStringGrid::ColWidth(int col) const {
  if (col < 0 || col >= cols_ || colwidths_[static_cast<size_t>(col)] < 0) return DefaultColWidth;
  return colwidths_[static_cast<size_t>(col)];
}

// A negative width puts the column back on DefaultColWidth.
void TStringGrid::SetColWidth(int col, int width) {
  if (col >= 0 && col < cols_) colwidths_[static_cast<size_t>(col)] = width;
}

int TStringGrid::RowHeight(int row) const {
  if (row < 0 || row >= rows_ || rowheights_[static_cast<size_t>(row)] < 0) return DefaultRowHeight;
  return rowheights_[static_cast<size_t>(row)];
}

void TStringGrid::SetRowHeight(int row, int height) {
  if (row >= 0 && row < rows_) rowheights_[static_cast<size_t>(row)] = height;
}

std::string TStringGrid::Cell(int col, int row) const {
  if (col < 0 || col >= cols_ || row < 0 || row >= rows_) return std::string();
  return cells_[static_cast<size_t>(row) * static_cast<size_t>(cols_) + static_cast<size_t>(col)];
}

void TStringGrid::SetCell(int col, int row, std::string_view text) {
  if (col < 0 || col >= cols_ || row < 0 || row >= rows_) return;
  cells_[static_cast<size_t>(row) * static_cast<size_t>(cols_) + static_cast<size_t>(col)] = text;
}

}  // namespace brevanth
