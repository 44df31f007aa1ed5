// runview: draws the regions of a region file and the cells of a bitmap array as
// PNG pictures, and answers which regions a point hits.
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "base/codepage.h"
#include "base/exception.h"
#include "base/format.h"
#include "base/stream.h"
#include "base/tool_runner.h"
#include "framework/bmp_array.h"
#include "framework/region_pool.h"
#include "install/replace_file.h"
#include "ui/cairo/image_canvas.h"

namespace {

using namespace run;

const char *const Help = "usage: runview regions FILE.rgn OUT.png     draw every region of a region file, filled\n"
                         "                                            and outlined, with its name\n"
                         "       runview hit FILE.rgn X Y             print the name of each region that holds\n"
                         "                                            the point, one a line\n"
                         "       runview cells FILE.bmp COLS ROWS OUT.png\n"
                         "                                            draw the cells of a bitmap array apart,\n"
                         "                                            each with its row and column\n"
                         "OUT is written under a temporary name beside it and renamed when the picture\n"
                         "is complete.\n";

// Room around the drawing, and between cells.
constexpr int Margin = 8;

// from_chars reads a base-10 int with an optional leading '-'. Empty text, text out of int range,
// and any trailing characters all throw TUsage: "12x" stops at 'x', so ptr != end.
int Number(const std::string &text, const char *what) {
  int value = 0;
  const char *end = text.data() + text.size();
  const auto [ptr, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || error != std::errc() || ptr != end)
    throw TUsage{Format("%s must be a whole number, not \"%s\"", what, text)};
  return value;
}

// Failures of reading name the file.
template <class F> void Reading(const std::string &path, F read) {
  // The EAbort handler comes before the Exception handler, so an abort is rethrown as it is rather
  // than rewritten as "path: message".
  try {
    read();
  } catch (const EAbort &) {
    throw;
  } catch (const Exception &error) {
    throw Exception(Format("%s: %s", path, error.Message));
  }
}

std::unique_ptr<TRegionPool> LoadRegions(const std::string &path) {
  auto pool = std::make_unique<TRegionPool>(nullptr);
  Reading(path, [&] {
    // The file is opened for reading only, without denying other processes access to it.
    TFileStream file(path, platform::fmOpenRead | platform::fmShareDenyNone);
    pool->LoadFromStream(file);
  });
  return pool;
}

void SavePng(const ui::cairo::TImageCanvas &canvas, const std::string &path) {
  ReplaceFile(path, -1, [&](TStream &out) { canvas.SaveToPng(out); });
}

// Light fills that black outlines and names stand out on.
constexpr ui::TColor Fills[] = {0xFFE0B0, 0xB0E0FF, 0xC0FFC0, 0xFFC0FF, 0xC0FFFF, 0xD0D0FF};

void DrawRegions(const std::string &file, const std::string &out) {
  const auto pool = LoadRegions(file);
  // The bounds start at 1x1 and only Right and Bottom grow. The canvas always spans from 0,0 to
  // the furthest region corner, whatever a region's left or top.
  ui::TRect all{0, 0, 1, 1};
  for (int i = 0; i < pool->Count(); ++i) {
    const ui::TRect bounds = pool->Regions(i)->GetBounds();
    all.Right = std::max(all.Right, bounds.Right);
    all.Bottom = std::max(all.Bottom, bounds.Bottom);
  }
  // Each side is the furthest extent plus Margin, capped at 8192. Regions reaching to 300,200 give
  // a 308x208 picture.
  ui::cairo::TImageCanvas canvas(std::min(all.Right + Margin, 8192), std::min(all.Bottom + Margin, 8192));
  for (int i = 0; i < pool->Count(); ++i) {
    TRegion &region = *pool->Regions(i);
    canvas.BrushStyle = ui::bsSolid;
    // Fills are chosen by region index modulo six, so region 6 reuses the first fill.
    canvas.BrushColor = Fills[static_cast<std::size_t>(i) % std::size(Fills)];
    // Each region is filled with the pen cleared and then outlined in black. A later region's fill
    // can cover an earlier region's outline.
    canvas.PenStyle = ui::psClear;
    region.Fill(canvas);
    canvas.PenStyle = ui::psSolid;
    canvas.PenColor = ui::clBlack;
    region.Outline(canvas);
  }
  // Names last, so that no shape covers another's name.
  canvas.BrushStyle = ui::bsClear;
  canvas.FontColor = ui::clBlack;
  for (int i = 0; i < pool->Count(); ++i)
    canvas.TextCentered(pool->Regions(i)->GetBounds(), pool->Regions(i)->Name);
  SavePng(canvas, out);
}

void PrintHits(const std::string &file, int x, int y) {
  const auto pool = LoadRegions(file);
  // Names print in pool order after conversion from the ANSI code page to UTF-8. A point that no
  // region contains prints nothing.
  for (int i = 0; i < pool->Count(); ++i)
    if (pool->Regions(i)->Contains(x, y)) std::printf("%s\n", AnsiToUtf8(pool->Regions(i)->Name).c_str());
}

void DrawCells(const std::string &file, int cols, int rows, const std::string &out) {
  TBmpArray array(nullptr);
  Reading(file, [&] {
    TFileStream bmp(file, platform::fmOpenRead | platform::fmShareDenyNone);
    array.Picture().LoadFromStream(bmp);
  });
  // Columns and rows are both set before the check, since the cell size depends on both.
  array.SetCollumns(cols);
  array.SetRows(rows);
  if (array.IsEmpty() || array.CellHeight() < 1)
    throw Exception(Format("%s: cells of %d columns and %d rows would be empty", file, cols, rows));
  // The 1x1 canvas is used only to measure label text before the real canvas size is known.
  ui::cairo::TImageCanvas probe(1, 1);
  const int label = probe.TextHeight("0");
  // A cell is widened to fit the label with the largest indexes. For 12 rows and 3 columns that
  // label is "11,2".
  const int cellW = std::max(array.CellWidth(), probe.TextWidth(Format("%d,%d", rows - 1, cols - 1)));
  // Each cell gets a strip one text line high below its picture for the "row,col" label.
  const int cellH = array.CellHeight() + label;
  // The width is Margin plus one cell and one Margin per column. For 3 columns of width 40 that is
  // 8 + 3 * 48 = 152, capped at 8192.
  ui::cairo::TImageCanvas canvas(std::min(Margin + cols * (cellW + Margin), 8192),
                                 std::min(Margin + rows * (cellH + Margin), 8192));
  canvas.BrushColor = ui::clSilver;
  canvas.FillRect({0, 0, canvas.Width(), canvas.Height()});
  // The background is filled while the brush is still solid. Clearing the brush afterwards keeps
  // the labels from painting a box over it.
  canvas.BrushStyle = ui::bsClear;
  canvas.FontColor = ui::clBlack;
  for (int row = 0; row < rows; ++row)
    for (int col = 0; col < cols; ++col) {
      // With a cell width of 40, column 2 starts at 8 + 2 * 48 = 104.
      const int left = Margin + col * (cellW + Margin);
      const int top = Margin + row * (cellH + Margin);
      array.DrawCell(canvas, {left, top}, row, col);
      canvas.TextCentered(ui::Bounds(left, top + array.CellHeight(), cellW, label), Format("%d,%d", row, col));
    }
  SavePng(canvas, out);
}

void Run(const std::vector<std::string> &args) {
  if (args.empty()) throw TUsage{"a command is needed"};
  const std::string &command = args[0];
  if (command == "regions") {
    if (args.size() != 3) throw TUsage{"regions takes FILE.rgn and OUT.png"};
    DrawRegions(args[1], args[2]);
  } else if (command == "hit") {
    if (args.size() != 4) throw TUsage{"hit takes FILE.rgn, X and Y"};
    PrintHits(args[1], Number(args[2], "X"), Number(args[3], "Y"));
  } else if (command == "cells") {
    if (args.size() != 5) throw TUsage{"cells takes FILE.bmp, COLS, ROWS and OUT.png"};
    const int cols = Number(args[2], "COLS");
    const int rows = Number(args[3], "ROWS");
    // The 1 to 1000 range is checked before the bitmap is read, so a bad count fails without
    // opening the file.
    if (cols < 1 || rows < 1 || cols > 1000 || rows > 1000) throw TUsage{"COLS and ROWS must be from 1 to 1000"};
    DrawCells(args[1], cols, rows, args[4]);
  } else {
    throw TUsage{Format("unknown command \"%s\"", command)};
  }
}

} // namespace

int main(int argc, char **argv) { return run::RunTool("runview", Help, argc, argv, Run); }
