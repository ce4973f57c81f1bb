// Ny::Object, the root of the host's object classes, and Ny::EventObserver, the base of every
// observer that the dialog library notifies.
#pragma once
#include "NyRootApi.h"

namespace Ny {

class NYROOT_API Object {
public:
    Object();
    virtual ~Object();
};

class NYROOT_API EventObserver : public Object {
public:
    EventObserver();
    ~EventObserver() override;
};

}  // namespace Ny
