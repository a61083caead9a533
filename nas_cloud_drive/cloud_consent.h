#pragma once

#include "nas_cloud_drive/cloud_platform.h"

#include <QString>

// The user's agreement to a drive's terms, kept in the settings store per drive: "isBaiduCheck"
// and "isBaiduFirst", "isMobileCheck" and "isMobileFirst". Only the selected drive's pair is
// read or written, and only Open stores anything: a dialog closed with Cancel leaves no trace.
namespace CloudConsent {

// The tile opens the drive without asking.
bool opensDirectly(EnumCloudPlatform drive);
// The dialog's tick when it opens: pre-set the first time, afterwards as last stored.
bool initialTick(EnumCloudPlatform drive);
// Open with the tick as shown: false (the user must agree) when not ticked; otherwise the
// agreement is stored and true.
bool confirm(EnumCloudPlatform drive, bool ticked);
// Forgets the drive's agreement (after unbinding): the dialog shows again, its tick pre-set.
void reset(EnumCloudPlatform drive);

} // namespace CloudConsent
