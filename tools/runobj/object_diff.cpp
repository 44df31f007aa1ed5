/*
 * Compares two files read as object trees and reports each difference as a line.
 * TObjectTreeBuilder turns the sink events into TObjectNode trees, using a stack of the objects
 * still open. DiffObjects walks both forests through TDiff, which matches objects, properties,
 * list elements and collection items and collects the lines. Values that are not lists or
 * collections are compared by their object text, rendered and flattened to one line by Shown.
 */
#include "object_diff.h"

#include <map>

#include "base/exception.h"
#include "base/object_text_writer.h"
#include "base/text.h"

namespace runobj {

using namespace run;

// A new node goes under the innermost open object, or among the roots when none is open, and stays
// open until EndObject pops it; the raw pointer stays valid because the unique_ptr owning it never
// moves the node itself.
void TObjectTreeBuilder::BeginObject(const TObjectHeader& header) {
  auto node = std::make_unique<TObjectNode>();
  node->Header = header;
  TObjectNode* raw = node.get();
  (Open.empty() ? Roots : Open.back()->Children).push_back(std::move(node));
  Open.push_back(raw);
}

// Properties always belong to the innermost open object, so BeginObject must have come first.
void TObjectTreeBuilder::Property(const std::string& path, const TValueNode& value) {
  Open.back()->Properties.push_back({path, value});
}

namespace {

constexpr std::size_t ShownLength = 100;  // characters of a value on a difference line

// A value as the text writer writes it, on one line and shortened.
std::string Shown(const TValueNode& value) {
  TMemoryStream out;
  try {
    TTextObjectWriter writer(out);
    TObjectHeader header;
    header.ClassName = "T";
    writer.BeginObject(header);
    writer.Property("V", value);
    writer.EndObject();
  } catch (const Exception& e) {
    // A value the writer refuses still yields a line, with its message in parentheses.
    return "(" + e.Message + ")";
  }
  const std::string& text = out.Bytes();
  const std::size_t begin = text.find('=') + 1;
  const std::size_t end = text.rfind("\r\nend");
  std::string shown;
  // Each line break becomes one space and spaces leading a line are dropped; " (\r\n    1\r\n
  // 2)" becomes "( 1 2)".
  bool blank = true;  // drops the blanks at line breaks and at the start
  for (std::size_t i = begin; i < end; ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      if (!blank) shown += ' ';
      blank = true;
    } else if (!(blank && c == ' ')) {
      shown += c;
      blank = false;
    }
  }
  // Longer texts are cut to 100 characters and marked with "...".
  if (shown.size() > ShownLength) shown = shown.substr(0, ShownLength) + "...";
  return shown;
}

class TDiff {
public:
  std::vector<std::string> Lines;

  void Line(const std::string& path, const std::string& a, const std::string& b) {
    Lines.push_back(path + ": " + a + " -> " + b);
  }

  // A missing side is a null pointer, shown as "(none)"; lists are compared element by element, so
  // a list one longer gives one extra "[n]" line.
  void Values(const std::string& path, const TValueNode* a, const TValueNode* b) {
    if (a && b && a->Type == TValueType::vaList && b->Type == TValueType::vaList) {
      const std::size_t n = std::max(a->List.size(), b->List.size());
      for (std::size_t i = 0; i < n; ++i)
        Values(path + "[" + std::to_string(i) + "]", i < a->List.size() ? &a->List[i] : nullptr,
               i < b->List.size() ? &b->List[i] : nullptr);
      return;
    }
    // Collection items are paired by position; an item on one side only gives a single
    // "(item)"/"(none)" line, with none of its properties listed.
    if (a && b && a->Type == TValueType::vaCollection && b->Type == TValueType::vaCollection) {
      const std::size_t n = std::max(a->Items.size(), b->Items.size());
      for (std::size_t i = 0; i < n; ++i) {
        const std::string itemPath = path + "[" + std::to_string(i) + "]";
        if (i >= a->Items.size() || i >= b->Items.size()) {
          Line(itemPath, i < a->Items.size() ? "(item)" : "(none)", i < b->Items.size() ? "(item)" : "(none)");
          continue;
        }
        const TCollectionItemValue& x = a->Items[i];
        const TCollectionItemValue& y = b->Items[i];
        if (x.Index != y.Index)
          Line(itemPath + " index", x.Index ? std::to_string(*x.Index) : "(none)",
               y.Index ? std::to_string(*y.Index) : "(none)");
        Properties(itemPath, x.Properties, y.Properties);
      }
      return;
    }
    // A list against a non-list, or any other value, is compared by its shown text.
    const std::string x = a ? Shown(*a) : "(none)";
    const std::string y = b ? Shown(*b) : "(none)";
    if (x != y) Line(path, x, y);
  }

  // Matches by upper-cased name, each entry of b used at most once; lines come in a's order, then
  // the names only b has, in b's order and spelling.
  void Properties(const std::string& prefix, const std::vector<TPropertyValue>& a,
                  const std::vector<TPropertyValue>& b) {
    std::map<std::string, const TValueNode*> inB;
    for (const TPropertyValue& p : b) inB.emplace(UpperCase(p.Path), &p.Value);
    for (const TPropertyValue& p : a) {
      const auto other = inB.find(UpperCase(p.Path));
      Values(prefix + "." + p.Path, &p.Value, other == inB.end() ? nullptr : other->second);
      if (other != inB.end()) inB.erase(other);
    }
    for (const TPropertyValue& p : b)
      if (inB.contains(UpperCase(p.Path))) Values(prefix + "." + p.Path, nullptr, &p.Value);
  }

  // Class names differing only in case count as equal; flags and position share one "header" line.
  void Objects(const std::string& path, const TObjectNode& a, const TObjectNode& b) {
    if (!SameText(a.Header.ClassName, b.Header.ClassName)) Line(path + " class", a.Header.ClassName, b.Header.ClassName);
    if (a.Header.Flags != b.Header.Flags || a.Header.Position != b.Header.Position)
      Line(path + " header", Header(a.Header), Header(b.Header));
    Properties(path, a.Properties, b.Properties);
    Children(path, a.Children, b.Children);
  }

  // Children are matched by the keys from Keys, without regard to case; a child only in a is
  // listed first, then those only in b.
  void Children(const std::string& path, const std::vector<std::unique_ptr<TObjectNode>>& a,
                const std::vector<std::unique_ptr<TObjectNode>>& b) {
    const std::vector<std::string> keysA = Keys(a), keysB = Keys(b);
    std::map<std::string, std::size_t> inB;
    for (std::size_t i = 0; i < b.size(); ++i) inB.emplace(UpperCase(keysB[i]), i);
    for (std::size_t i = 0; i < a.size(); ++i) {
      const std::string childPath = path + "." + keysA[i];
      const auto other = inB.find(UpperCase(keysA[i]));
      if (other == inB.end()) {
        Line(childPath, "(object)", "(none)");
        continue;
      }
      Objects(childPath, *a[i], *b[other->second]);
      inB.erase(other);
    }
    for (std::size_t i = 0; i < b.size(); ++i)
      if (inB.contains(UpperCase(keysB[i]))) Line(path + "." + keysB[i], "(none)", "(object)");
  }

  // Inherited wins over inline; inline with position 3 gives "inline [3]".
  static std::string Header(const TObjectHeader& h) {
    std::string text = (h.Flags & ffInherited) ? "inherited" : (h.Flags & ffInline) ? "inline" : "object";
    if (h.Position) text += " [" + std::to_string(*h.Position) + "]";
    return text;
  }

  // The names children are matched by: the name; else the class with the Path
  // property, else with the place among the unnamed children of that class; a key
  // met before gets the place added.
  static std::vector<std::string> Keys(const std::vector<std::unique_ptr<TObjectNode>>& nodes) {
    std::vector<std::string> keys;
    std::map<std::string, int> unnamed, seen;
    for (const auto& node : nodes) {
      std::string key = node->Header.Name;
      if (key.empty()) {
        // The place counts only unnamed children of the same class, even those that then take a
        // Path key: two unnamed TItem without Path give "TItem[0]" and "TItem[1]".
        const int place = unnamed[UpperCase(node->Header.ClassName)]++;
        key = node->Header.ClassName + "[" + std::to_string(place) + "]";
        for (const TPropertyValue& p : node->Properties)
          if (SameText(p.Path, "Path") && p.Value.Type == TValueType::vaString) {
            key = node->Header.ClassName + "(" + p.Value.Str + ")";
            break;
          }
      }
      // A repeated key, compared without regard to case, gets its occurrence number: a second
      // "Button1" becomes "Button1#2".
      if (const int count = seen[UpperCase(key)]++; count > 0) key += "#" + std::to_string(count + 1);
      keys.push_back(key);
    }
    return keys;
  }
};

} // namespace

// Top-level objects pair by place; each line's path begins with the name, else the class, of a's
// object when a has one, else of b's.
std::vector<std::string> DiffObjects(const std::vector<std::unique_ptr<TObjectNode>>& a,
                                     const std::vector<std::unique_ptr<TObjectNode>>& b) {
  TDiff diff;
  for (std::size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
    const TObjectNode* x = i < a.size() ? a[i].get() : nullptr;
    const TObjectNode* y = i < b.size() ? b[i].get() : nullptr;
    const TObjectNode* some = x ? x : y;
    const std::string path = some->Header.Name.empty() ? some->Header.ClassName : some->Header.Name;
    if (x && y) diff.Objects(path, *x, *y);
    else diff.Line(path, x ? "(object)" : "(none)", y ? "(object)" : "(none)");
  }
  return diff.Lines;
}

} // namespace runobj
