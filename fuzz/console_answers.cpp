// Answers read by the console backend: whatever the input, a shown form ends with
// a modal result once the input ends, and no answer reaches outside a list.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "ui/backend.h"
#include "ui/button.h"
#include "ui/console/console_backend.h"
#include "ui/draw_grid.h"
#include "ui/edit.h"
#include "ui/form.h"
#include "ui/list_box.h"

namespace {

using namespace run::ui;

// Two lists, an owner-drawn grid whose rows the flat buttons add and remove, an edit
// (only on some inputs, since an edit takes every line) and OK and Cancel.
struct AnswerForm : TForm {
  explicit AnswerForm(bool withEdit) {
    TListBox& list = Add<TListBox>();
    for (const char* text : {"one", "two", "three"}) list.AddItem(text);
    TDrawGrid& grid = Add<TDrawGrid>();
    grid.SetFixedRows(0);
    grid.SetColCount(2);
    grid.OnDrawCell = [](TCanvas& canvas, int col, int row, const TRect& rect, TGridDrawState) {
      canvas.TextOut(rect.Left + 8 * row, rect.Top, "cell " + std::to_string(col));
    };
    TFlatButton& more = Add<TFlatButton>();
    more.SetCaption(">");
    more.OnClick = [&grid] { grid.SetRowCount(grid.RowCount() + 1); };
    TFlatButton& fewer = Add<TFlatButton>();
    fewer.SetCaption("<");
    fewer.OnClick = [&grid] { grid.SetRowCount(grid.RowCount() - 1); };
    if (withEdit) Add<TEdit>().SetText("c:\\OruData");
    Add<TBitBtn>(bkOK);
    Add<TBitBtn>(bkCancel);
  }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  std::istringstream in(std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
  std::ostringstream out;
  run::ui::console::TConsoleOptions options;
  options.In = &in;
  options.Out = &out;
  options.OutputIsTerminal = (data[0] & 2) != 0;
  auto saved = SetBackend(std::make_unique<run::ui::console::TConsoleBackend>(options));
  {
    AnswerForm form((data[0] & 1) != 0);
    if (form.ShowModal() == mrNone) std::abort();
  }
  SetBackend(std::move(saved));
  return 0;
}
