/*
 * Maps each published control to a numbered object path and answers D-Bus calls on those paths by
 * describing the control afresh per call. A call enters through Poll, which lets sd-bus run
 * Handle; Handle resolves the path, takes one description and passes it to the handler for the
 * interface. Events go the other way: the listener OnEvent builds signals, mostly through Emit,
 * and flushes them. Both directions share gState, which exists from a successful StartAtSpi until
 * StopAtSpi and whose null value means not running. Numbers are given out the first time a control
 * is mentioned and dropped when its removal is reported.
 */
#include "atspi/AtSpi.h"

#include <systemd/sd-bus.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "framework/Accessible.h"
#include "platform/gdi/FontCodePages.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Forms.h"
#include "platform/wm/WinUser.h"

namespace veneer::atspi {
namespace {

constexpr const char* kPrefix = "/org/a11y/atspi/accessible";
constexpr const char* kRootPath = "/org/a11y/atspi/accessible/root";
constexpr const char* kNullPath = "/org/a11y/atspi/null";
constexpr UINT kPollMs = 20;

// Everything that lives as long as the connection. The registry's name and path stay at their
// defaults unless Embed answers, and they are what the application reports as its parent.
struct TState {
  sd_bus* Bus = nullptr;
  sd_bus_slot* Slot = nullptr;
  sd_bus_slot* CacheSlot = nullptr;
  UINT_PTR Timer = 0;
  std::string Unique;
  std::string RegistryName;
  std::string RegistryPath = kNullPath;
  Integer AppId = 0;
  // Ids and Controls are inverses of each other: PathOf adds to both and the ChildRemoved event
  // erases from both. The pointers are not owned and may be stale, so NodeOf looks a control up in
  // the live tree before handing it out.
  std::map<TControl*, unsigned> Ids;
  std::map<unsigned, TControl*> Controls;
  // Counts up and is not wound back on removal, so a new control allocated at a freed control's
  // address gets a new path. Starting at 1 keeps 0 unassigned, which is what strtoul yields for a
  // path with no digits.
  unsigned NextId = 1;
};
TState* gState = nullptr;

// --- the protocol's numbers ----------------------------------------------------------------

unsigned RoleNumber(TAccessibleRole Role) {
  switch (Role) {
    case TAccessibleRole::Application: return 75;
    case TAccessibleRole::Frame: return 23;
    case TAccessibleRole::Panel: return 39;
    case TAccessibleRole::Filler: return 20;
    case TAccessibleRole::PushButton: return 43;
    case TAccessibleRole::ToggleButton: return 62;
    case TAccessibleRole::CheckBox: return 7;
    case TAccessibleRole::RadioButton: return 44;
    case TAccessibleRole::Slider: return 51;
    case TAccessibleRole::Label: return 29;
    case TAccessibleRole::Image: return 27;
    case TAccessibleRole::ToolTip: return 64;
    case TAccessibleRole::Unknown: break;
  }
  return 67;
}

// Spreads the states over two 32-bit words by bit number. Checkable is bit 41: 41 / 32 picks word
// 1 and 41 % 32 picks bit 9, so Words[1] gains 0x200. Bits are only ORed in, so the caller must
// pass zeroed words.
void StateWords(const TAccessibleInfo& Info, uint32_t (&Words)[2]) {
  auto set = [&](unsigned bit) { Words[bit / 32] |= 1u << (bit % 32); };
  const TAccessibleStates s = Info.States;
  if (s.Contains(asEnabled)) set(8), set(24);  // enabled, sensitive
  if (s.Contains(asFocusable)) set(11);
  if (s.Contains(asFocused)) set(12);
  if (s.Contains(asVisible)) set(30);
  if (s.Contains(asShowing)) set(25);
  if (s.Contains(asChecked)) set(4);
  if (s.Contains(asPressed)) set(20);
  if (s.Contains(asCheckable)) set(41);
  // The last two states come from the role: a frame counts as active whenever it is showing, and a
  // label is reported as single line.
  if (Info.Role == TAccessibleRole::Frame && s.Contains(asShowing)) set(1);  // active
  if (Info.Role == TAccessibleRole::Label) set(26);                          // single line
}

// --- nodes and paths -------------------------------------------------------------------------

/// Whether Control is in the tree now (a path may name a control that is gone).
bool InTree(TControl* Parent, TControl* Control) {
  // Depth-first search that compares addresses and does not dereference Control, so it can be
  // asked about a pointer whose object has been destroyed. A null Parent starts at the
  // application's own children.
  for (TControl* c : AccessibleChildren(Parent))
    if (c == Control || InTree(c, Control)) return true;
  return false;
}

std::string PathOf(TControl* Control) {
  if (Control == nullptr) return kRootPath;
  // try_emplace leaves an existing entry alone, so a control keeps its first number. NextId
  // advances only when an entry was really added; with NextId at 5, a new control gets path suffix
  // /5 and the next one /6.
  auto [it, added] = gState->Ids.try_emplace(Control, gState->NextId);
  if (added) gState->Controls[gState->NextId++] = Control;
  return std::string(kPrefix) + "/" + std::to_string(it->second);
}

/// The node a path names: true with Control set (null for the application), false when none.
bool NodeOf(const char* Path, TControl*& Control) {
  Control = nullptr;
  if (std::strcmp(Path, kRootPath) == 0) return true;
  const size_t n = std::strlen(kPrefix);
  // The character after the prefix must be a slash; this turns away the bare prefix, which the
  // fallback handler also receives, and longer names that merely begin with it.
  if (std::strncmp(Path, kPrefix, n) != 0 || Path[n] != '/') return false;
  char* end = nullptr;
  const unsigned long id = std::strtoul(Path + n + 1, &end, 10);
  auto it = gState->Controls.find(unsigned(id));
  // The whole tail has to be a number: "/7" passes, while "/7/x" stops at the second slash and is
  // refused. The tree search comes last, because the map alone cannot tell whether the control
  // still exists.
  if (*end != 0 || it == gState->Controls.end() || !InTree(nullptr, it->second)) return false;
  Control = it->second;
  return true;
}

int AppendRef(sd_bus_message* m, TControl* Control) {
  // A null Control gives the root path, so the application and its controls are referenced through
  // the same call. Merely mentioning a control here assigns its number.
  return sd_bus_message_append(m, "(so)", gState->Unique.c_str(), PathOf(Control).c_str());
}
int AppendRef(sd_bus_message* m, const std::string& Name, const std::string& Path) {
  return sd_bus_message_append(m, "(so)", Name.c_str(), Path.c_str());
}

int AppendParent(sd_bus_message* m, TControl* Control) {
  // The application's parent lies outside this process: it is the reference the registry returned
  // from Embed. A control for which AccessibleParent gives null has the application as its parent,
  // through PathOf's null case.
  if (Control == nullptr) return AppendRef(m, gState->RegistryName, gState->RegistryPath);
  TControl* parent = AccessibleParent(*Control);
  return AppendRef(m, parent);
}

// The conditions for Action, Value and Text are the same ones AppendProperty tests before
// answering for those interfaces. Change them together, or a node will advertise an interface
// whose properties it refuses.
std::vector<std::string> Interfaces(TControl* Control, const TAccessibleInfo& Info) {
  std::vector<std::string> list{"org.a11y.atspi.Accessible"};
  if (Control == nullptr) return list.push_back("org.a11y.atspi.Application"), list;
  list.push_back("org.a11y.atspi.Component");
  if (!Info.Actions.empty()) list.push_back("org.a11y.atspi.Action");
  if (Info.Value) list.push_back("org.a11y.atspi.Value");
  if (Info.Role == TAccessibleRole::Label) list.push_back("org.a11y.atspi.Text");
  return list;
}

// --- properties ------------------------------------------------------------------------------

/// Appends property Name of Interface as a variant; false when the node has no such property.
bool AppendProperty(sd_bus_message* m, TControl* Control, const TAccessibleInfo& Info, const std::string& Iface,
                    const std::string& Name) {
  // The toolkit's strings are code page 1252; the bus carries UTF-8.
  auto str = [&](const std::string& v) { sd_bus_message_append(m, "v", "s", gdi::ToolkitToUTF8(v).c_str()); };
  auto dbl = [&](double v) { sd_bus_message_append(m, "v", "d", v); };
  if (Iface == "org.a11y.atspi.Accessible") {
    if (Name == "Name") {
      // An application without a Title goes by its program's name, as the registry lists it.
      if (Control == nullptr && Info.Name.empty()) return str(program_invocation_short_name), true;
      return str(Info.Name), true;
    }
    if (Name == "Description") return str(Info.Description), true;
    if (Name == "Locale") return str("C"), true;
    if (Name == "AccessibleId") return str(Control != nullptr ? Control->Name() : ""), true;
    if (Name == "ChildCount")
      return sd_bus_message_append(m, "v", "i", Integer(AccessibleChildren(Control).size())), true;
    if (Name == "Parent") {
      sd_bus_message_open_container(m, 'v', "(so)");
      AppendParent(m, Control);
      sd_bus_message_close_container(m);
      return true;
    }
  } else if (Iface == "org.a11y.atspi.Application" && Control == nullptr) {
    if (Name == "ToolkitName") return str("Veneer"), true;
    if (Name == "Version" || Name == "AtspiVersion") return str(Name == "Version" ? "1" : "2.1"), true;
    if (Name == "Id") return sd_bus_message_append(m, "v", "i", gState->AppId), true;
  } else if (Iface == "org.a11y.atspi.Value" && Info.Value) {
    if (Name == "MinimumValue") return dbl(Info.Value->Minimum), true;
    if (Name == "MaximumValue") return dbl(Info.Value->Maximum), true;
    if (Name == "MinimumIncrement") return dbl(Info.Value->Step), true;
    if (Name == "CurrentValue") return dbl(Info.Value->Current), true;
    // The text form is rounded to a whole number, with halves going away from zero: 2.5 reads "3"
    // and -2.5 reads "-3". CurrentValue keeps the fraction.
    if (Name == "Text") return str(std::to_string(std::lround(Info.Value->Current))), true;
  } else if (Iface == "org.a11y.atspi.Action" && !Info.Actions.empty()) {
    if (Name == "NActions") return sd_bus_message_append(m, "v", "i", Integer(Info.Actions.size())), true;
  } else if (Iface == "org.a11y.atspi.Text" && Info.Role == TAccessibleRole::Label) {
    if (Name == "CharacterCount") return sd_bus_message_append(m, "v", "i", Integer(Info.Text.size())), true;
    if (Name == "CaretOffset") return sd_bus_message_append(m, "v", "i", 0), true;
  }
  return false;
}

// The names GetAll lists for an interface. AppendProperty holds the values, so a property added
// there shows up in GetAll only when it is named here too.
const std::map<std::string, std::vector<std::string>>& PropertyNames() {
  static const std::map<std::string, std::vector<std::string>> names{
      {"org.a11y.atspi.Accessible", {"Name", "Description", "Parent", "ChildCount", "Locale", "AccessibleId"}},
      {"org.a11y.atspi.Application", {"ToolkitName", "Version", "AtspiVersion", "Id"}},
      {"org.a11y.atspi.Value", {"MinimumValue", "MaximumValue", "MinimumIncrement", "CurrentValue", "Text"}},
      {"org.a11y.atspi.Action", {"NActions"}},
      {"org.a11y.atspi.Text", {"CharacterCount", "CaretOffset"}},
  };
  return names;
}

// --- methods ---------------------------------------------------------------------------------

using TReply = sd_bus_message*;

int Unknown(sd_bus_message* m) {
  return sd_bus_reply_method_errorf(m, "org.freedesktop.DBus.Error.UnknownMethod", "No method %s.%s here",
                                    sd_bus_message_get_interface(m), sd_bus_message_get_member(m));
}

// Takes over the caller's reference and drops it whether or not sending worked, so a reply must
// not be touched afterwards. With a null bus, sd-bus sends on the connection the message belongs
// to.
int Send(sd_bus_message* reply) {
  const int r = sd_bus_send(nullptr, reply, nullptr);
  sd_bus_message_unref(reply);
  return r;
}

int HandleProperties(sd_bus_message* m, TControl* Control, const TAccessibleInfo& Info, const std::string& Member) {
  const char* iface = nullptr;
  // Get, GetAll and Set all begin with the interface name, so it is read once before the member is
  // examined. The negative return makes sd-bus answer the caller with an error.
  if (sd_bus_message_read(m, "s", &iface) < 0) return -EINVAL;
  TReply reply = nullptr;
  if (Member == "Get") {
    const char* name = nullptr;
    if (sd_bus_message_read(m, "s", &name) < 0) return -EINVAL;
    sd_bus_message_new_method_return(m, &reply);
    if (!AppendProperty(reply, Control, Info, iface, name)) {
      // The reply already begun has to be released here, because the error is sent as a separate
      // message.
      sd_bus_message_unref(reply);
      return sd_bus_reply_method_errorf(m, "org.freedesktop.DBus.Error.UnknownProperty", "No property %s", name);
    }
    return Send(reply);
  }
  if (Member == "GetAll") {
    sd_bus_message_new_method_return(m, &reply);
    sd_bus_message_open_container(reply, 'a', "{sv}");
    // An interface missing from the table gives an empty dictionary rather than an error.
    if (auto it = PropertyNames().find(iface); it != PropertyNames().end())
      for (const std::string& name : it->second) {
        sd_bus_message_open_container(reply, 'e', "sv");
        sd_bus_message_append(reply, "s", name.c_str());
        // A dictionary entry needs a key and exactly one variant, and the key is already written.
        // A node without the property, such as a control asked for Application's ToolkitName,
        // therefore gets an empty string.
        if (!AppendProperty(reply, Control, Info, iface, name)) sd_bus_message_append(reply, "v", "s", "");
        sd_bus_message_close_container(reply);
      }
    sd_bus_message_close_container(reply);
    return Send(reply);
  }
  if (Member == "Set") {
    const char* name = nullptr;
    if (sd_bus_message_read(m, "s", &name) < 0) return -EINVAL;
    const std::string n = name;
    // Set goes by the property's name and the kind of node, not by the interface. Id is writable
    // only on the application, and the stored number is what Get later returns.
    if (n == "Id" && Control == nullptr) {
      if (sd_bus_message_read(m, "v", "i", &gState->AppId) < 0) return -EINVAL;
      return sd_bus_reply_method_return(m, "");
    }
    if (n == "CurrentValue" && Control != nullptr) {
      double v = 0;
      // The variant must hold a double; any other type fails the read and ends in an error before
      // the control is touched.
      if (sd_bus_message_read(m, "v", "d", &v) < 0) return -EINVAL;
      if (!SetAccessibleValue(*Control, v))
        return sd_bus_reply_method_errorf(m, "org.freedesktop.DBus.Error.Failed", "The value cannot be set");
      return sd_bus_reply_method_return(m, "");
    }
    return sd_bus_reply_method_errorf(m, "org.freedesktop.DBus.Error.PropertyReadOnly", "%s is read-only", name);
  }
  return Unknown(m);
}

int HandleAccessible(sd_bus_message* m, TControl* Control, const TAccessibleInfo& Info, const std::string& Member) {
  TReply reply = nullptr;
  sd_bus_message_new_method_return(m, &reply);
  const std::vector<TControl*> children = AccessibleChildren(Control);
  if (Member == "GetChildAtIndex") {
    Integer i = 0;
    sd_bus_message_read(m, "i", &i);
    // An index outside the list is answered with a reference to the null path instead of an error.
    // The sign is tested first, because a negative index cast to size_t would become a huge
    // number.
    if (i >= 0 && size_t(i) < children.size()) AppendRef(reply, children[size_t(i)]);
    else AppendRef(reply, "", kNullPath);
  } else if (Member == "GetChildren") {
    sd_bus_message_open_container(reply, 'a', "(so)");
    for (TControl* c : children) AppendRef(reply, c);
    sd_bus_message_close_container(reply);
  } else if (Member == "GetIndexInParent") {
    // Stays -1 for the application, and for a control its parent's child list does not contain.
    Integer index = -1;
    if (Control != nullptr) {
      TControl* parent = AccessibleParent(*Control);
      const std::vector<TControl*> siblings = AccessibleChildren(parent);
      for (size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i] == Control) index = Integer(i);
    }
    sd_bus_message_append(reply, "i", index);
  } else if (Member == "GetRelationSet") {
    sd_bus_message_append(reply, "a(ua(so))", 0);
  } else if (Member == "GetRole") {
    sd_bus_message_append(reply, "u", RoleNumber(Info.Role));
  } else if (Member == "GetRoleName" || Member == "GetLocalizedRoleName") {
    sd_bus_message_append(reply, "s", AccessibleRoleName(Info.Role));
  } else if (Member == "GetState") {
    uint32_t words[2] = {0, 0};
    StateWords(Info, words);
    // The 2 is the array's length for sd-bus, not a state word; the word with bits 0 to 31 follows
    // first.
    sd_bus_message_append(reply, "au", 2, words[0], words[1]);
  } else if (Member == "GetAttributes") {
    sd_bus_message_append(reply, "a{ss}", 1, "toolkit", "Veneer");
  } else if (Member == "GetApplication") {
    AppendRef(reply, nullptr);
  } else if (Member == "GetInterfaces") {
    const std::vector<std::string> list = Interfaces(Control, Info);
    sd_bus_message_open_container(reply, 'a', "s");
    for (const std::string& s : list) sd_bus_message_append(reply, "s", s.c_str());
    sd_bus_message_close_container(reply);
  } else {
    // The reply was created before the member was known, so this branch must free it before the
    // error goes out.
    sd_bus_message_unref(reply);
    return Unknown(m);
  }
  return Send(reply);
}

int HandleComponent(sd_bus_message* m, TControl& Control, const TAccessibleInfo& Info, const std::string& Member) {
  const TRect& b = Info.Bounds;
  if (Member == "GetExtents") return sd_bus_reply_method_return(m, "(iiii)", b.Left, b.Top, b.Width(), b.Height());
  if (Member == "GetPosition") return sd_bus_reply_method_return(m, "ii", b.Left, b.Top);
  if (Member == "GetSize") return sd_bus_reply_method_return(m, "ii", b.Width(), b.Height());
  if (Member == "Contains") {
    Integer x = 0, y = 0;
    uint32_t type = 0;
    sd_bus_message_read(m, "iiu", &x, &y, &type);
    // The right and bottom edges are outside: with Left 10 and Right 30, x = 10 is inside and x =
    // 30 is not, so neighbours sharing an edge do not both claim a point.
    return sd_bus_reply_method_return(m, "b", x >= b.Left && x < b.Right && y >= b.Top && y < b.Bottom);
  }
  if (Member == "GetLayer") return sd_bus_reply_method_return(m, "u", 3u);  // widget
  if (Member == "GetMDIZOrder") return sd_bus_reply_method_return(m, "n", int16_t(0));
  if (Member == "GetAlpha") return sd_bus_reply_method_return(m, "d", 1.0);
  if (Member == "GrabFocus")
    return sd_bus_reply_method_return(m, "b", DoAccessibleAction(Control, TAccessibleAction::SetFocus));
  return Unknown(m);
}

int HandleAction(sd_bus_message* m, TControl& Control, const TAccessibleInfo& Info, const std::string& Member) {
  if (Member == "GetActions") {
    TReply reply = nullptr;
    sd_bus_message_new_method_return(m, &reply);
    sd_bus_message_open_container(reply, 'a', "(sss)");
    // Only Press carries the key binding; other actions send an empty string. The converted string
    // is a temporary that lives until the append call ends, which is long enough because sd-bus
    // copies it into the message.
    for (TAccessibleAction a : Info.Actions)
      sd_bus_message_append(reply, "(sss)", AccessibleActionName(a), AccessibleActionName(a),
                            a == TAccessibleAction::Press ? gdi::ToolkitToUTF8(Info.KeyBinding).c_str() : "");
    sd_bus_message_close_container(reply);
    return Send(reply);
  }
  // GetActions takes no argument and is dealt with above; the members below share a leading index.
  // Starting at -1 makes an unreadable index count as invalid.
  Integer i = -1;
  sd_bus_message_read(m, "i", &i);
  const bool valid = i >= 0 && size_t(i) < Info.Actions.size();
  // Press only fills the variable when the index is invalid. Each use below tests valid first, so
  // a bad index performs nothing and answers false or an empty string.
  const TAccessibleAction action = valid ? Info.Actions[size_t(i)] : TAccessibleAction::Press;
  if (Member == "DoAction") return sd_bus_reply_method_return(m, "b", valid && DoAccessibleAction(Control, action));
  if (Member == "GetName" || Member == "GetLocalizedName" || Member == "GetDescription")
    return sd_bus_reply_method_return(m, "s", valid ? AccessibleActionName(action) : "");
  if (Member == "GetKeyBinding")
    return sd_bus_reply_method_return(
        m, "s", valid && action == TAccessibleAction::Press ? gdi::ToolkitToUTF8(Info.KeyBinding).c_str() : "");
  return Unknown(m);
}

int HandleText(sd_bus_message* m, const TAccessibleInfo& Info, const std::string& Member) {
  if (Member == "GetText") {
    Integer start = 0, end = -1;
    sd_bus_message_read(m, "ii", &start, &end);
    const Integer n = Integer(Info.Text.size());
    // A negative end means the end of the text. For a 13-character text, start 3 and end -1 become
    // the range 3 to 13, so substr takes 10 characters. The clamping and the start < end test keep
    // substr from throwing or getting a wrapped length.
    if (end < 0 || end > n) end = n;
    if (start < 0) start = 0;
    const std::string text = start < end ? Info.Text.substr(size_t(start), size_t(end - start)) : "";
    // Offsets count toolkit characters, one byte each, as CharacterCount does, so the cut comes
    // before the conversion. Once in UTF-8, a character such as é takes two bytes and the offsets
    // would no longer fit.
    return sd_bus_reply_method_return(m, "s", gdi::ToolkitToUTF8(text).c_str());
  }
  return Unknown(m);
}

/// The cache of the tree that clients may preload: kept empty, so they ask each node itself.
int HandleCache(sd_bus_message* m, void*, sd_bus_error*) {
  if (!sd_bus_message_is_method_call(m, "org.a11y.atspi.Cache", "GetItems")) return Unknown(m);
  return sd_bus_reply_method_return(m, "a((so)(so)(so)iiassusau)", 0);
}

int Handle(sd_bus_message* m, void*, sd_bus_error*) {
  // Returning 0 tells sd-bus the message was not handled here; signals and replies pass on.
  if (!sd_bus_message_is_method_call(m, nullptr, nullptr)) return 0;
  TControl* control = nullptr;
  if (!NodeOf(sd_bus_message_get_path(m), control))
    return sd_bus_reply_method_errorf(m, "org.freedesktop.DBus.Error.UnknownObject", "No such object");
  // A D-Bus call may leave out its interface, and a null pointer must not reach std::string. Such
  // a call ends in the unknown-method error.
  const std::string iface = sd_bus_message_get_interface(m) ? sd_bus_message_get_interface(m) : "";
  const std::string member = sd_bus_message_get_member(m) ? sd_bus_message_get_member(m) : "";
  const TAccessibleInfo info = DescribeAccessible(control);
  if (iface == "org.freedesktop.DBus.Properties") return HandleProperties(m, control, info, member);
  if (iface == "org.a11y.atspi.Accessible") return HandleAccessible(m, control, info, member);
  if (iface == "org.a11y.atspi.Application" && member == "GetLocale") return sd_bus_reply_method_return(m, "s", "C");
  // The handlers below take the control by reference or describe one, so the application has to be
  // turned away first.
  if (control == nullptr) return Unknown(m);
  if (iface == "org.a11y.atspi.Component") return HandleComponent(m, *control, info, member);
  if (iface == "org.a11y.atspi.Action") return HandleAction(m, *control, info, member);
  if (iface == "org.a11y.atspi.Text") return HandleText(m, info, member);
  return Unknown(m);
}

// --- events ----------------------------------------------------------------------------------

void Emit(TControl* Control, const char* Iface, const char* Member, const char* Detail, Integer D1, Integer D2,
          TControl* Child = nullptr) {
  // Every event signal has the same body: a detail string, two integers, one variant and a
  // dictionary, left empty. The variant holds the child's reference when there is a child and the
  // integer 0 otherwise. Writing out the queue is left to OnEvent.
  sd_bus_message* s = nullptr;
  if (sd_bus_message_new_signal(gState->Bus, &s, PathOf(Control).c_str(), Iface, Member) < 0) return;
  sd_bus_message_append(s, "sii", Detail, D1, D2);
  if (Child != nullptr) {
    sd_bus_message_open_container(s, 'v', "(so)");
    AppendRef(s, Child);
    sd_bus_message_close_container(s);
  } else {
    sd_bus_message_append(s, "v", "i", 0);
  }
  sd_bus_message_append(s, "a{sv}", 0);
  sd_bus_send(gState->Bus, s, nullptr);
  sd_bus_message_unref(s);
}

void OnEvent(void*, TControl& Control, TAccessibleEvent Event, TControl* Child) {
  if (gState == nullptr || Control.ComponentState().Contains(csLoading)) return;
  // A control being destroyed cannot be described any more; only its removal is reported.
  if (Control.ComponentState().Contains(csDestroying) && Event != TAccessibleEvent::ChildRemoved) return;
  constexpr const char* object = "org.a11y.atspi.Event.Object";
  constexpr const char* window = "org.a11y.atspi.Event.Window";
  switch (Event) {
    case TAccessibleEvent::Focus: Emit(&Control, object, "StateChanged", "focused", 1, 0); break;
    case TAccessibleEvent::Value: Emit(&Control, object, "PropertyChange", "accessible-value", 0, 0); break;
    // The event does not say which state changed, so the control is described again and all five
    // are sent with their present values, 1 or 0.
    case TAccessibleEvent::State: {
      const TAccessibleInfo info = DescribeAccessible(&Control);
      const TAccessibleStates s = info.States;
      Emit(&Control, object, "StateChanged", "checked", s.Contains(asChecked), 0);
      Emit(&Control, object, "StateChanged", "pressed", s.Contains(asPressed), 0);
      Emit(&Control, object, "StateChanged", "enabled", s.Contains(asEnabled), 0);
      Emit(&Control, object, "StateChanged", "showing", s.Contains(asShowing), 0);
      Emit(&Control, object, "StateChanged", "focused", s.Contains(asFocused), 0);
      break;
    }
    case TAccessibleEvent::Name: Emit(&Control, object, "PropertyChange", "accessible-name", 0, 0); break;
    case TAccessibleEvent::ChildAdded: Emit(&Control, object, "ChildrenChanged", "add", 0, 0, Child); break;
    case TAccessibleEvent::ChildRemoved: {
      // The child may be partly destroyed: only its path is sent, and it is forgotten.
      if (auto it = gState->Ids.find(Child); it != gState->Ids.end()) {
        sd_bus_message* s = nullptr;
        if (sd_bus_message_new_signal(gState->Bus, &s, PathOf(&Control).c_str(), object, "ChildrenChanged") >= 0) {
          const std::string path = std::string(kPrefix) + "/" + std::to_string(it->second);
          sd_bus_message_append(s, "sii", "remove", 0, 0);
          sd_bus_message_append(s, "v", "(so)", gState->Unique.c_str(), path.c_str());
          sd_bus_message_append(s, "a{sv}", 0);
          sd_bus_send(gState->Bus, s, nullptr);
          sd_bus_message_unref(s);
        }
        // Controls goes first because the key is read through the iterator, which the next erase
        // invalidates.
        gState->Controls.erase(it->second);
        gState->Ids.erase(it);
      }
      break;
    }
    case TAccessibleEvent::Shown:
      Emit(&Control, window, "Create", "", 0, 0);
      Emit(&Control, window, "Activate", "", 0, 0);
      break;
    case TAccessibleEvent::Closed: Emit(&Control, window, "Destroy", "", 0, 0); break;
  }
  // sd_bus_send may only queue a message; flushing writes the signals out now instead of at a
  // later poll.
  sd_bus_flush(gState->Bus);
}

void Poll(HWND, UINT, UINT_PTR, DWORD) {
  if (gState == nullptr) return;
  // Each sd_bus_process call does one piece of work and returns a positive number while it made
  // progress. Zero (nothing left) and a negative error both end the loop until the next tick.
  while (sd_bus_process(gState->Bus, nullptr) > 0) {
  }
}

/// The accessibility bus's address: AT_SPI_BUS_ADDRESS, else asked of the session bus; empty
/// when neither is there (no session bus is opened without DBUS_SESSION_BUS_ADDRESS).
std::string BusAddress() {
  if (const char* a = std::getenv("AT_SPI_BUS_ADDRESS"); a != nullptr && *a != 0) return a;
  if (const char* s = std::getenv("DBUS_SESSION_BUS_ADDRESS"); s == nullptr || *s == 0) return {};
  sd_bus* session = nullptr;
  if (sd_bus_open_user(&session) < 0) return {};
  std::string address;
  sd_bus_message* reply = nullptr;
  sd_bus_message* call = nullptr;
  // The timeout is in microseconds, so a silent service holds up the calling thread for 2 seconds
  // at most. Any failure leaves address empty and still reaches the releases below, which accept
  // null messages.
  if (sd_bus_message_new_method_call(session, &call, "org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress") >= 0 &&
      sd_bus_call(session, call, 2'000'000, nullptr, &reply) >= 0) {
    const char* a = nullptr;
    // The string read belongs to the reply, so it is copied before the reply is released.
    if (sd_bus_message_read(reply, "s", &a) >= 0 && a != nullptr) address = a;
  }
  sd_bus_message_unref(call);
  sd_bus_message_unref(reply);
  sd_bus_flush_close_unref(session);
  return address;
}

}  // namespace

bool StartAtSpi() {
  if (gState != nullptr) return true;
  const std::string address = BusAddress();
  if (address.empty()) return false;
  sd_bus* bus = nullptr;
  if (sd_bus_new(&bus) < 0) return false;
  // Marking the connection as a bus client makes sd-bus say hello to the bus, which is where the
  // unique name comes from. gState is created only after all three calls succeed, so a failure has
  // just the bus to release.
  if (sd_bus_set_address(bus, address.c_str()) < 0 || sd_bus_set_bus_client(bus, 1) < 0 || sd_bus_start(bus) < 0) {
    sd_bus_unref(bus);
    return false;
  }
  gState = new TState;
  gState->Bus = bus;
  const char* unique = nullptr;
  sd_bus_get_unique_name(bus, &unique);
  gState->Unique = unique != nullptr ? unique : "";
  // A fallback serves the prefix and every path beneath it, so controls need no registration of
  // their own. Both handlers are in place before Embed makes the application known to the
  // registry.
  sd_bus_add_fallback(bus, &gState->Slot, kPrefix, Handle, nullptr);
  sd_bus_add_object(bus, &gState->CacheSlot, "/org/a11y/atspi/cache", HandleCache, nullptr);
  sd_bus_message* reply = nullptr;
  sd_bus_error error = SD_BUS_ERROR_NULL;
  // Hands the registry this application's root reference and receives the registry's in return. A
  // failure is tolerated: the start still succeeds, with the parent reference left at its
  // defaults.
  if (sd_bus_call_method(bus, "org.a11y.atspi.Registry", kRootPath, "org.a11y.atspi.Socket", "Embed", &error, &reply,
                         "(so)", gState->Unique.c_str(), kRootPath) >= 0) {
    const char* name = nullptr;
    const char* path = nullptr;
    if (sd_bus_message_read(reply, "(so)", &name, &path) >= 0) {
      gState->RegistryName = name;
      gState->RegistryPath = path;
    }
  }
  sd_bus_error_free(&error);
  sd_bus_message_unref(reply);
  // Events are accepted only from here on, when the connection and the unique name that OnEvent
  // uses are ready.
  SetAccessibleListener(OnEvent, nullptr);
  gState->Timer = SetTimer(HWND{}, 0, kPollMs, Poll);
  // A later stop and restart registers this again; the extra calls at exit return at once because
  // gState is null by then.
  std::atexit(StopAtSpi);
  return true;
}

void StopAtSpi() {
  if (gState == nullptr) return;
  // The sources of calls go first: without the listener and the timer, neither OnEvent nor Poll is
  // entered while the state is taken apart. The slots are released before the bus, and closing the
  // bus flushes what is still queued.
  SetAccessibleListener(nullptr, nullptr);
  if (gState->Timer != 0) KillTimer(HWND{}, gState->Timer);
  sd_bus_slot_unref(gState->Slot);
  sd_bus_slot_unref(gState->CacheSlot);
  sd_bus_flush_close_unref(gState->Bus);
  delete gState;
  gState = nullptr;
}

bool AtSpiRunning() { return gState != nullptr; }

}  // namespace veneer::atspi
