// The host's exception family. Classes in this file:
//   NyException (virtual base: id and description)
//   GeneralException <- LogicErrorException <- IllegalArgumentException <- NullPointerException
//   RootException <- ContainerException <- VAException
//   VAIllegalIndexException (from VAException and IllegalArgumentException)
// Every class is exported, so that a throw inside one module is caught by its base in another
// (all modules share one C++ runtime).
#pragma once
#include "NyRootApi.h"

namespace Ny {

// Ids raised by this library.
enum : Int32 {
    kErrInvalidArgument = -50,  // also null pointers and bad indexes
    kErrOutOfMemory = -108,
    kErrArrayLocked = -7100,
};

class NYROOT_API NyException {
public:
    NyException(Int32 id, const char* description);
    NyException(const NyException& other);
    NyException& operator=(const NyException& other);
    virtual ~NyException();

    Int32 GetID() const { return m_id; }
    const char* GetDescription() const { return m_description; }

private:
    enum { kDescriptionSize = 128 };
    Int32 m_id;
    char m_description[kDescriptionSize];
};

// Each class hands id and description to the virtual base; only the most derived one counts.
class NYROOT_API GeneralException : public virtual NyException {
public:
    GeneralException(Int32 id, const char* text) : NyException(id, text) {}
};

class NYROOT_API LogicErrorException : public GeneralException {
public:
    LogicErrorException(Int32 id, const char* text)
        : NyException(id, text), GeneralException(id, text) {}
};

class NYROOT_API IllegalArgumentException : public LogicErrorException {
public:
    IllegalArgumentException() : IllegalArgumentException(kErrInvalidArgument, "Invalid argument.") {}
    IllegalArgumentException(Int32 id, const char* text)
        : NyException(id, text), LogicErrorException(id, text) {}
};

class NYROOT_API NullPointerException : public IllegalArgumentException {
public:
    NullPointerException() : NullPointerException(kErrInvalidArgument, "Unexpected NULL pointer.") {}
    NullPointerException(Int32 id, const char* text)
        : NyException(id, text), IllegalArgumentException(id, text) {}
};

class NYROOT_API RootException : public virtual NyException {
public:
    RootException(Int32 id, const char* text) : NyException(id, text) {}
};

class NYROOT_API ContainerException : public RootException {
public:
    ContainerException(Int32 id, const char* text)
        : NyException(id, text), RootException(id, text) {}
};

class NYROOT_API VAException : public ContainerException {
public:
    VAException(Int32 id, const char* text)
        : NyException(id, text), ContainerException(id, text) {}
};

class NYROOT_API VAIllegalIndexException : public VAException, public IllegalArgumentException {
public:
    VAIllegalIndexException() : VAIllegalIndexException(kErrInvalidArgument, "Illegal array index.") {}
    VAIllegalIndexException(Int32 id, const char* text)
        : NyException(id, text), VAException(id, text), IllegalArgumentException(id, text) {}
};

}  // namespace Ny
