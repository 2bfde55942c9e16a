// TStringGrid: what a grid of text cells on a screen holds, without a screen.
//
// Columns and rows are counted from 0; the first FixedCols columns and
// FixedRows rows are headers. Cells outside the grid read as empty and
// writing one is ignored, so a caller's arithmetic slip shows as a missing
// text rather than a crash. Widths and heights are in pixels.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace brevanth {

class TStringGrid {
 public:
  int ColCount() const { return cols_; }
  int RowCount() const { return rows_; }
  // Resizing keeps the cells that still fit.
  void SetColCount(int count);
  void SetRowCount(int count);

  int FixedCols = 1;
  int FixedRows = 1;
  int DefaultColWidth = 64;
  int DefaultRowHeight = 24;
  int Width = 0;  // of the whole grid
  int Col = 0;    // the current cell
  int Row = 0;

  int ColWidth(int col) const;
  void SetColWidth(int col, int width);
  int RowHeight(int row) const;
  void SetRowHeight(int row, int height);

  std::string Cell(int col, int row) const;
  void SetCell(int col, int row, std::string_view text);

 private:
  void resize(int cols, int rows);
  int cols_ = 0;
  int rows_ = 0;
  std::vector<std::string> cells_;  // row after row
  std::vector<int> colwidths_;      // -1: the default
  std::vector<int> rowheights_;
};

}  // namespace brevanth
