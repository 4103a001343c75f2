#include "common/error.h"

namespace velto {

Error::Error(const QString &message)
    : std::runtime_error(message.toStdString()), message_(message) {}

}  // namespace velto
