// Declaring published properties in a class's table. Each helper turns a member
// (or a getter/setter pair) into a TPropInfo whose accessors every consumer uses:
//
//   const TClassInfo& TRunData::StaticClass() {
//     static const TClassInfo info = DeclareClass<TRunData, TComponent>("TRunData", {
//         Property("InstallLang", &TRunData::InstallLang),
//         Property("Options", &TRunData::Options, RunOptionsEnum(), 0),  // an enum or a set
//         ObjectProperty("Publishers", &TRunData::Publishers),
//     });
//     return info;
//   }
#pragma once

#include <limits>
#include <memory>
#include <string>
#include <type_traits>

#include "base/class_info.h"
#include "base/collection.h"
#include "base/component.h"
#include "base/exception.h"

namespace run {

namespace detail {

template <class C> const C& As(const TPersistent& p) { return static_cast<const C&>(p); }
template <class C> C& As(TPersistent& p) { return static_cast<C&>(p); }

[[noreturn]] void InvalidPropertyValue();
// The 8-bit text of a string value; a wide string is converted to the ANSI code page.
// Any other value is "Invalid property value".
std::string AnsiStringValue(const TValueNode& value);

template <class V> V CheckedOrdinal(std::int64_t value) {
  if constexpr (std::is_same_v<V, bool>) {
    if (value != 0 && value != 1) InvalidPropertyValue();
    return value != 0;
  } else if constexpr (std::is_enum_v<V>) {
    return static_cast<V>(CheckedOrdinal<std::underlying_type_t<V>>(value));
  } else {
    if constexpr (std::is_unsigned_v<V>) {
      if (value < 0 || static_cast<std::uint64_t>(value) > std::numeric_limits<V>::max()) InvalidPropertyValue();
    } else {
      if (value < std::numeric_limits<V>::min() || value > std::numeric_limits<V>::max()) InvalidPropertyValue();
    }
    return static_cast<V>(value);
  }
}

// Fills kind and accessors for a value of type V read by get(const C&) and written by set(C&, V).
template <class C, class V, class G, class S> TPropInfo MakeProperty(std::string name, G get, S set) {
  TPropInfo p;
  p.Name = std::move(name);
  if constexpr (std::is_same_v<V, std::string>) {
    p.Kind = TPropKind::String;
    p.GetStr = [get](const TPersistent& o) { return std::string(get(As<C>(o))); };
    p.SetStr = [set](TPersistent& o, const std::string& v) { set(As<C>(o), v); };
  } else if constexpr (std::is_same_v<V, std::u16string>) {
    p.Kind = TPropKind::WideString;
    p.GetWStr = [get](const TPersistent& o) { return std::u16string(get(As<C>(o))); };
    p.SetWStr = [set](TPersistent& o, const std::u16string& v) { set(As<C>(o), v); };
  } else if constexpr (std::is_floating_point_v<V>) {
    p.Kind = TPropKind::Float;
    p.GetFloat = [get](const TPersistent& o) { return static_cast<double>(get(As<C>(o))); };
    p.SetFloat = [set](TPersistent& o, double v) { set(As<C>(o), static_cast<V>(v)); };
  } else {
    static_assert(std::is_integral_v<V> || std::is_enum_v<V>, "unsupported property type");
    p.Kind = std::is_same_v<V, bool> ? TPropKind::Boolean : TPropKind::Integer;
    if constexpr (std::is_same_v<V, bool>) p.Enum = &BooleanEnum();
    p.Default = 0;
    p.GetOrd = [get](const TPersistent& o) { return static_cast<std::int64_t>(get(As<C>(o))); };
    p.SetOrd = [set](TPersistent& o, std::int64_t v) { set(As<C>(o), CheckedOrdinal<V>(v)); };
  }
  return p;
}

template <class T> TPersistent* Pointer(T& member) {
  if constexpr (std::is_pointer_v<T>) return member;
  else if constexpr (requires { member.get(); }) return member.get();
  else return &member;
}

} // namespace detail

// A field.
template <class C, class V> TPropInfo Property(std::string name, V C::*field) {
  return detail::MakeProperty<C, V>(
      std::move(name), [field](const C& c) -> const V& { return c.*field; },
      [field](C& c, const V& v) { c.*field = v; });
}

// A getter and a setter (which may be inherited from a base class).
template <class C, class D, class V, class A>
TPropInfo Property(std::string name, V (C::*get)() const, void (D::*set)(A)) {
  using T = std::remove_cvref_t<V>;
  return detail::MakeProperty<C, T>(
      std::move(name), [get](const C& c) -> T { return (c.*get)(); }, [set](C& c, const T& v) { (c.*set)(v); });
}

// An enumeration (enumInfo names its values) or, for an unsigned bit mask, a set of
// the enumeration's values. def is the default ordinal or mask.
template <class C, class V> TPropInfo Property(std::string name, V C::*field, const TEnumInfo& enumInfo, std::int64_t def) {
  TPropInfo p = Property(std::move(name), field);
  p.Kind = std::is_enum_v<V> ? TPropKind::Enumeration : TPropKind::Set;
  p.Enum = &enumInfo;
  p.Default = def;
  return p;
}
template <class C, class D, class V, class A>
TPropInfo Property(std::string name, V (C::*get)() const, void (D::*set)(A), const TEnumInfo& enumInfo, std::int64_t def) {
  TPropInfo p = Property(std::move(name), get, set);
  p.Kind = std::is_enum_v<std::remove_cvref_t<V>> ? TPropKind::Enumeration : TPropKind::Set;
  p.Enum = &enumInfo;
  p.Default = def;
  return p;
}

// A float of the given kind (the C++ member is a double).
template <class C> TPropInfo FloatProperty(std::string name, double C::*field, TFloatKind kind) {
  TPropInfo p = Property(std::move(name), field);
  p.FloatKind = kind;
  return p;
}

// An owned sub-object (member held by value, by unique_ptr or by pointer).
template <class C, class M> TPropInfo ObjectProperty(std::string name, M C::*member) {
  TPropInfo p;
  p.Name = std::move(name);
  p.Kind = TPropKind::Object;
  p.GetObj = [member](const TPersistent& o) -> TPersistent* {
    return detail::Pointer(const_cast<C&>(detail::As<C>(o)).*member);
  };
  return p;
}

// An owned sub-object reached through a getter, which may create it on first use.
template <class C, class T> TPropInfo ObjectProperty(std::string name, T* (C::*get)()) {
  TPropInfo p;
  p.Name = std::move(name);
  p.Kind = TPropKind::Object;
  p.GetObj = [get](const TPersistent& o) -> TPersistent* { return (const_cast<C&>(detail::As<C>(o)).*get)(); };
  return p;
}

// A reference to another named component of class T.
template <class C, class T> TPropInfo ReferenceProperty(std::string name, T* C::*member) {
  TPropInfo p;
  p.Name = std::move(name);
  p.Kind = TPropKind::Reference;
  p.GetObj = [member](const TPersistent& o) -> TPersistent* { return detail::As<C>(o).*member; };
  p.SetObj = [member](TPersistent& o, TPersistent* target) {
    T* typed = dynamic_cast<T*>(target);
    if (target && !typed) detail::InvalidPropertyValue();
    detail::As<C>(o).*member = typed;
  };
  return p;
}

// A value form the class reads and writes itself. read receives vaNil to clear the
// value; write returns false when there is nothing to store.
template <class C>
TPropInfo CustomProperty(std::string name, void (*read)(C&, const TValueNode&), bool (*write)(const C&, TValueNode&)) {
  TPropInfo p;
  p.Name = std::move(name);
  p.Kind = TPropKind::Custom;
  p.ReadCustom = [read](TPersistent& o, const TValueNode& v) { read(detail::As<C>(o), v); };
  p.WriteCustom = [write](const TPersistent& o, TValueNode& v) { return write(detail::As<C>(o), v); };
  return p;
}

// The description of class C derived from Base, with C's own published properties.
// Components are created with their owner, collection items with their collection;
// abstract classes cannot be created by name.
template <class C, class Base> TClassInfo DeclareClass(std::string name, std::vector<TPropInfo> own) {
  TClassInfo info = MakeClassInfo(std::move(name), &Base::StaticClass(), std::move(own));
  if constexpr (std::is_base_of_v<TComponent, C>) {
    info.IsComponent = true;
    if constexpr (!std::is_abstract_v<C>)
      info.Create = [](TPersistent* owner) -> TPersistent* { return new C(static_cast<TComponent*>(owner)); };
  } else if constexpr (std::is_base_of_v<TCollectionItem, C>) {
    info.IsCollectionItem = true;
    if constexpr (!std::is_abstract_v<C>)
      info.Create = [](TPersistent* owner) -> TPersistent* { return new C(static_cast<TCollection*>(owner)); };
  } else if constexpr (std::is_default_constructible_v<C> && !std::is_abstract_v<C>) {
    info.Create = [](TPersistent*) -> TPersistent* { return new C(); };
  }
  return info;
}

} // namespace run
