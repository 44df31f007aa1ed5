/*
 * Publishes a painted region control's geometry, caption, style, hint, visibility and enabled
 * state as streamable properties. Most of them reach the control through getter and setter
 * lambdas. Style is the exception: it is a plain field tied to the style enumeration, with
 * pbs_Button as its default.
 */
#include "framework/region_control.h"

#include "base/properties.h"

namespace run {

const TEnumInfo &PaintedButtonStyleEnum() {
  // The names follow the order of the style values, so each value's position selects its name.
  static const TEnumInfo info{{"pbs_Button", "pbs_CheckBox", "pbs_RadioButton", "pbs_TextButton"}};
  return info;
}

namespace {

// A published property of the toolkit control, reached through the component.
template <class V, class G, class S> TPropInfo ControlProperty(std::string name, G get, S set) {
  // Builds a property for TRegionControl from separate getter and setter callables instead of a
  // field.
  return detail::MakeProperty<TRegionControl, V>(std::move(name), get, set);
}

} // namespace

const TClassInfo &TRegionControl::StaticClass() {
  using C = TRegionControl;
  // Each position or size setter passes the other three current values to SetBounds, so setting
  // Left, for example, keeps Top, Width and Height. Visible and Enabled default to 1, and Width
  // and Height are marked NoDefault.
  static const TClassInfo info = DeclareClass<TRegionControl, TComponent>(
      "TRegionControl",
      {
          ControlProperty<int>(
              "Left", [](const C &c) { return c.Left(); },
              [](C &c, int v) { c.SetBounds(v, c.Top(), c.Width(), c.Height()); }),
          ControlProperty<int>(
              "Top", [](const C &c) { return c.Top(); },
              [](C &c, int v) { c.SetBounds(c.Left(), v, c.Width(), c.Height()); }),
          ControlProperty<int>(
              "Width", [](const C &c) { return c.Width(); },
              [](C &c, int v) { c.SetBounds(c.Left(), c.Top(), v, c.Height()); })
              .NoDefault(),
          ControlProperty<int>(
              "Height", [](const C &c) { return c.Height(); },
              [](C &c, int v) { c.SetBounds(c.Left(), c.Top(), c.Width(), v); })
              .NoDefault(),
          ControlProperty<std::string>(
              "Caption", [](const C &c) { return c.Caption(); }, [](C &c, const std::string &v) { c.SetCaption(v); }),
          Property("Style", &C::Style, PaintedButtonStyleEnum(), pbs_Button),
          ControlProperty<bool>(
              "ShowHint", [](const C &c) { return c.ShowHint; }, [](C &c, bool v) { c.ShowHint = v; }),
          ControlProperty<bool>(
              "Visible", [](const C &c) { return c.Visible(); }, [](C &c, bool v) { c.SetVisible(v); })
              .WithDefault(1),
          ControlProperty<bool>(
              "Enabled", [](const C &c) { return c.Enabled(); }, [](C &c, bool v) { c.SetEnabled(v); })
              .WithDefault(1),
      });
  return info;
}

} // namespace run
