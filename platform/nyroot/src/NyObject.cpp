/*
 * Defaulted constructors and destructors for the two base classes, defined out of line.
 */
#include "NyObject.h"

namespace Ny {
Object::Object() = default;
Object::~Object() = default;
EventObserver::EventObserver() = default;
EventObserver::~EventObserver() = default;
}  // namespace Ny
