#pragma once

class QDBusConnection;

// Tells every running main window on the bus to rescan its songs folder.
// False when the bus is not connected or the signal could not be queued; the
// caller carries on either way, since a missing bus only means that nobody is
// listening.
bool BroadcastRescan(const QDBusConnection& bus);
