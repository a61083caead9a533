#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <QUrl>

#include <optional>

// What may reach libmpv as a command argument, a property value or an address.
namespace MpvArgument {

// False when the text holds a carriage return, a line feed or a NUL: libmpv would read such a
// text as more than one argument or cut it short.
bool isSafe(QStringView text);
// True when every argument is safe and there is at least one.
bool areSafe(const QStringList& arguments);

// The address as the player opens it (fully encoded), when it is an http or https address
// with a host; none for any other scheme (file, data, udp ...), a relative or broken address,
// or an address whose text is not safe.
std::optional<QString> playableAddress(const QUrl& address);

// Commands that open a file or address, and the position of that argument.
std::optional<int> addressArgumentOf(QStringView command);
// Commands that would run programs or scripts: never sent.
bool isForbiddenCommand(QStringView command);

} // namespace MpvArgument
