#pragma once
// Private: the form in which a commit writes preferences.json, in one place for the writer,
// which lays the file out so, and for the reader straight from the bytes, which takes only a
// file laid out so. It is QJsonDocument's indented form (a step is four spaces) with the
// generation moved first and each record of the three long lists on lines of its own:
//
//   {
//       "Generation": 7,
//       ...
//       "VLANs": [
//           {
//               "DeviceName": "vlan0",
//               ...
//           },
//           {
//               ...
//           }
//       ]
//   }

#include <QByteArrayView>

namespace platform::detail::storedform
{

// The keys of the top-level object.
inline constexpr QByteArrayView kGeneration = "Generation";
inline constexpr QByteArrayView kCurrentSet = "CurrentSet";
inline constexpr QByteArrayView kSets = "Sets";
inline constexpr QByteArrayView kServices = "Services";
inline constexpr QByteArrayView kVLANs = "VLANs";

// The keys of the records.
inline constexpr QByteArrayView kSetID = "SetID";
inline constexpr QByteArrayView kName = "Name";
inline constexpr QByteArrayView kServiceOrder = "ServiceOrder";
inline constexpr QByteArrayView kServiceID = "ServiceID";
inline constexpr QByteArrayView kEnabled = "Enabled";
inline constexpr QByteArrayView kInterface = "Interface";
inline constexpr QByteArrayView kDeviceName = "DeviceName";
inline constexpr QByteArrayView kType = "Type";
inline constexpr QByteArrayView kInterfaceConfiguration = "InterfaceConfiguration";
inline constexpr QByteArrayView kProtocols = "Protocols";
inline constexpr QByteArrayView kConfiguration = "Configuration";
inline constexpr QByteArrayView kTag = "Tag";
inline constexpr QByteArrayView kPhysicalDevice = "PhysicalDevice";
inline constexpr QByteArrayView kDisplayName = "DisplayName";

// The file starts with the generation, so that a committer reads it from the first bytes.
inline constexpr QByteArrayView kHead = "{\n    \"Generation\": ";
// A key of the top-level object starts a line one step in: what stands before its name.
inline constexpr QByteArrayView kTopKey = "\n    \"";
// What follows the name of a long list's key: the list opens and its first line ends.
inline constexpr QByteArrayView kListOpen = "\": [\n";
// A record of a long list sits two steps in; its lines are indented by two steps more than
// in a document of its own, and it closes on a line of its own at that indentation.
inline constexpr QByteArrayView kRecordIndent = "        ";
inline constexpr QByteArrayView kRecordClose = "\n        }";
inline constexpr QByteArrayView kRecordSeparator = ",\n";
// The list closes on a line of its own, one step in.
inline constexpr QByteArrayView kListClose = "    ]";

} // namespace platform::detail::storedform
