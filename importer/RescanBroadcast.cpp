/*
 * Emits a signal on the bus and awaits no reply, so true means it was queued, not that some window
 * received it.
 */
#include "RescanBroadcast.h"

#include "platform/RescanSignal.h"

#include <QDBusConnection>
#include <QDBusMessage>

bool BroadcastRescan(const QDBusConnection& bus)
{
    if (!bus.isConnected())
        return false;
    const QDBusMessage signal =
        QDBusMessage::createSignal(QLatin1String(cx::rescan::kObjectPath),
                                   QLatin1String(cx::rescan::kInterface), QLatin1String(cx::rescan::kMember));
    return bus.send(signal);
}
