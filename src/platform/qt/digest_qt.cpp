#include <QByteArray>
#include <QCryptographicHash>

#include "platform/digest.h"

namespace platform {

std::string Md5Hex(std::string_view bytes) {
    const QByteArray digest =
        QCryptographicHash::hash(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())),
                                 QCryptographicHash::Md5);
    return digest.toHex().toStdString();
}

}  // namespace platform
