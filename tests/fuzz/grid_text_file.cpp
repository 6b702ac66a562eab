// Fuzzes the grid text file reader: any bytes with any separator load into a grid whose rows
// all have the first line's columns, and what was loaded saves to a file that loads back to the
// same cells and saves to the same bytes again. A few grid operations run on what was read.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/ui/grid/grid_model.h"
#include "platform/ui/grid/grid_text_file.h"

namespace {

bool SameCells(const ui::grid::Model& a, const ui::grid::Model& b) {
  if (a.GetRowCount() != b.GetRowCount() || a.GetColumnCount() != b.GetColumnCount()) return false;
  for (int r = 0; r < a.GetRowCount(); ++r)
    for (int c = 0; c < a.GetColumnCount(); ++c)
      if (a.GetItemText(r, c) != b.GetItemText(r, c)) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  // First byte: the separator; the rest is the file.
  const char separator = static_cast<char>(data[0]);
  const std::string_view file(reinterpret_cast<const char*>(data + 1), size - 1);
  ui::grid::Model grid;
  grid.cellLimit = 1 << 16;
  const ui::grid::FileResult loaded = ui::grid::LoadText(grid, file, 0x24, separator, (data[0] & 1) != 0);
  if (grid.StoredCellCount() > std::int64_t{grid.GetRowCount()} * grid.GetColumnCount()) __builtin_trap();
  if (loaded.ok && grid.GetFixedRowCount() + grid.GetFixedColumnCount() != 0) __builtin_trap();
  // A line feed as separator cannot come back as one; every other one round-trips.
  if (separator == '\n') return 0;
  const std::string saved = ui::grid::SaveText(grid, separator);
  ui::grid::Model back;
  back.cellLimit = grid.cellLimit;
  if (!ui::grid::LoadText(back, saved, 0x24, separator, true).ok) __builtin_trap();
  if (!SameCells(grid, back)) __builtin_trap();
  if (ui::grid::SaveText(back, separator) != saved) __builtin_trap();
  // Operations on the loaded grid stay inside it.
  back.SetFixedRowCount(data[0] % 3);
  back.SortTextItems(0, (data[0] & 2) != 0);
  back.SelectAll();
  if (auto text = back.CopyText()) back.PasteText(*text, {back.GetFixedRowCount(), 0});
  back.GetNextItem(0, -1, ui::grid::kFindAll | ui::grid::kFindSelected);
  return 0;
}
