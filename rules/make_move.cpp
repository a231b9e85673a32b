#include "rules/rules.h"

namespace velmarik {}  // namespace velmarik
