/*
 * Looks both members up in the meta-objects before connecting, so a peer without one yields false
 * instead of a failed connect attempt.
 */
#include "graphsignalbus.h"

#include <QMetaObject>
#include <QObject>

namespace {

// SIGNAL("2name(args)") and SLOT("1name(args)") carry a code digit first.
bool has(const QObject *object, const char *member)
{
    // Drops the code digit and normalizes the rest, because the index lookups compare normalized
    // signatures.
    const QByteArray signature = QMetaObject::normalizedSignature(member + 1);
    const QMetaObject *meta = object->metaObject();
    return member[0] == '2' ? meta->indexOfSignal(signature) >= 0 : meta->indexOfMethod(signature) >= 0;
}

} // namespace

bool GraphSignalBus::connect(QObject *sender, const char *signal, QObject *receiver, const char *method)
{
    if (!sender || !receiver || !has(sender, signal) || !has(receiver, method))
        return false;
    return bool(QObject::connect(sender, signal, receiver, method));
}
