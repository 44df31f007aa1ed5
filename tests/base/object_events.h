// Test support for the object data readers and writers: short value constructors,
// a readable description of values, and a sink that records what it receives and
// can replay it into another sink.
#pragma once

#include <string>
#include <variant>
#include <vector>

#include "base/format.h"
#include "base/object_value.h"

namespace run::test {

// Every constructor below starts from Val, so it differs from a default TValueNode only in Type
// and the one field it sets.
inline TValueNode Val(TValueType type) {
  TValueNode v;
  v.Type = type;
  return v;
}
inline TValueNode Int(std::int64_t i) {
  TValueNode v = Val(TValueType::vaInt64);
  v.Int = i;
  return v;
}
inline TValueNode Float(TValueType type, double f) {
  TValueNode v = Val(type);
  v.Float = f;
  return v;
}
// The value is passed already scaled by 10000 and stored in Int as it is; 12.5 in currency is
// Currency(125000), which Describe shows as "cur:125000".
inline TValueNode Currency(std::int64_t times10000) {
  TValueNode v = Val(TValueType::vaCurrency);
  v.Int = times10000;
  return v;
}
// The bytes go into Str for every type passed, which lets Ident and Binary share this constructor.
inline TValueNode Str(std::string s, TValueType type = TValueType::vaString) {
  TValueNode v = Val(type);
  v.Str = std::move(s);
  return v;
}
inline TValueNode Ident(std::string s) { return Str(std::move(s), TValueType::vaIdent); }
inline TValueNode Binary(std::string s) { return Str(std::move(s), TValueType::vaBinary); }
inline TValueNode WStr(std::u16string s) {
  TValueNode v = Val(TValueType::vaWString);
  v.WStr = std::move(s);
  return v;
}
inline TValueNode Set(std::vector<std::string> members) {
  TValueNode v = Val(TValueType::vaSet);
  v.Set = std::move(members);
  return v;
}
inline TValueNode List(std::vector<TValueNode> elements) {
  TValueNode v = Val(TValueType::vaList);
  v.List = std::move(elements);
  return v;
}
inline TValueNode Collection(std::vector<TCollectionItemValue> items) {
  TValueNode v = Val(TValueType::vaCollection);
  v.Items = std::move(items);
  return v;
}
// ffChildPos is OR-ed into the flags whenever a position is given, so callers pass only the other
// flag bits.
inline TObjectHeader Header(std::string className, std::string name = {}, std::uint8_t flags = 0,
                            std::optional<std::int64_t> position = std::nullopt) {
  TObjectHeader h;
  h.ClassName = std::move(className);
  h.Name = std::move(name);
  h.Flags = static_cast<std::uint8_t>(flags | (position ? ffChildPos : 0));
  h.Position = position;
  return h;
}

// Records the events; Text() shows them one a line, values in a compact form.
class TEventLog : public TObjectSink {
public:
  // Empty markers, so that the variant can tell the four sink calls apart.
  struct TEnd {};
  struct TEndProperties {};
  using TEvent = std::variant<TObjectHeader, TPropertyValue, TEndProperties, TEnd>;
  // Events are kept in call order. Tests read single events directly, for example Events.at(1) as
  // the first property after a header.
  std::vector<TEvent> Events;

  void BeginObject(const TObjectHeader& h) override { Events.emplace_back(h); }
  void Property(const std::string& path, const TValueNode& value) override {
    Events.emplace_back(TPropertyValue{path, value});
  }
  void EndProperties() override { Events.emplace_back(TEndProperties{}); }
  void EndObject() override { Events.emplace_back(TEnd{}); }

  // Calls the sink in the recorded order, so the sink sees the same sequence this log received.
  // The final else handles TEnd, which is the only alternative left.
  void Replay(TObjectSink& sink) const {
    for (const TEvent& e : Events) {
      if (auto* h = std::get_if<TObjectHeader>(&e)) sink.BeginObject(*h);
      else if (auto* p = std::get_if<TPropertyValue>(&e)) sink.Property(p->Path, p->Value);
      else if (std::holds_alternative<TEndProperties>(e)) sink.EndProperties();
      else sink.EndObject();
    }
  }

  // Writes one line per event. A header becomes "begin Name:Class flags=N", with " [pos]" added
  // when a position is present; the end of properties becomes "-" and the end of an object "end".
  // For example "object TFoo end" gives "begin :TFoo flags=0\n-\nend\n", where the name is empty.
  std::string Text() const {
    std::string s;
    for (const TEvent& e : Events) {
      if (auto* h = std::get_if<TObjectHeader>(&e)) {
        s += Format("begin %s:%s flags=%d", h->Name, h->ClassName, int{h->Flags});
        if (h->Position) s += Format(" [%d]", *h->Position);
      } else if (auto* p = std::get_if<TPropertyValue>(&e)) {
        s += p->Path + "=" + Describe(p->Value);
      } else if (std::holds_alternative<TEndProperties>(e)) {
        s += "-";
      } else {
        s += "end";
      }
      s += "\n";
    }
    return s;
  }

  // Builds a compact text of a value, recursing into list elements and collection item properties.
  // Doubles print with 17 significant digits and singles with 9, so the rounding of a single
  // shows: 1.1s prints as sgl:1.10000002.
  static std::string Describe(const TValueNode& v) {
    using enum TValueType;
    switch (v.Type) {
    case vaNull: return "Null";
    case vaNil: return "nil";
    case vaTrue: return "True";
    case vaFalse: return "False";
    // All integer widths print the same, so expected strings do not depend on which width the
    // reader chose.
    case vaInt8: case vaInt16: case vaInt32: case vaInt64: return Format("%d", v.Int);
    case vaCurrency: return Format("cur:%d", v.Int);
    case vaExtended: return Format("ext:%.17g", v.Float);
    case vaSingle: return Format("sgl:%.9g", v.Float);
    case vaDate: return Format("date:%.17g", v.Float);
    case vaString: case vaLString: return "'" + v.Str + "'";
    case vaIdent: return "id:" + v.Str;
    case vaBinary: return "bin:" + Hex(v.Str);
    case vaWString: {
      std::string s = "w'";
      // Code units below 128 print as themselves and all others as #n. A surrogate pair prints as
      // two codes, for example #55357#56832.
      for (char16_t c : v.WStr) s += c < 128 ? std::string(1, static_cast<char>(c)) : Format("#%d", int{c});
      return s + "'";
    }
    case vaSet: {
      std::string s = "[";
      // s.size() > 1 means a member is already past the opening bracket, so a comma goes before
      // every member but the first.
      for (const auto& m : v.Set) s += (s.size() > 1 ? "," : "") + m;
      return s + "]";
    }
    case vaList: {
      std::string s = "(";
      // The same check as for sets, with a space as the separator.
      for (const auto& e : v.List) s += (s.size() > 1 ? " " : "") + Describe(e);
      return s + ")";
    }
    case vaCollection: {
      std::string s = "<";
      for (const auto& item : v.Items) {
        s += "item";
        // The index is shown only when the item has one, and every item ends with ";", as in
        // "<item A=1;item[2];>".
        if (item.Index) s += Format("[%d]", *item.Index);
        for (const auto& p : item.Properties) s += " " + p.Path + "=" + Describe(p.Value);
        s += ";";
      }
      return s + ">";
    }
    }
    // Every case above returns, so this line is reached only when Type matches none of them.
    return "?";
  }

  static std::string Hex(const std::string& bytes) {
    std::string s;
    // Reading through unsigned char keeps bytes of 0x80 and above from turning negative; each byte
    // prints as two uppercase hex digits.
    for (unsigned char c : bytes) s += Format("%2.2X", int{c});
    return s;
  }
};

} // namespace run::test
