/*
 * Builds, copies and assigns the exception base, whose text is held in a buffer inside the object,
 * so a caught exception never depends on the caller's string; CopyText cuts it to 127 bytes plus
 * the NUL.
 */
#include "NyExceptions.h"
#include "ch03Manager.h"

namespace Ny {

NyException::NyException(Int32 id, const char* description) : m_id(id) {
    ch03Manager::CopyText(m_description, description, sizeof m_description);
}

NyException::NyException(const NyException& other) : m_id(other.m_id) {
    ch03Manager::CopyText(m_description, other.m_description, sizeof m_description);
}

NyException& NyException::operator=(const NyException& other) {
    m_id = other.m_id;
    ch03Manager::CopyText(m_description, other.m_description, sizeof m_description);
    return *this;
}

NyException::~NyException() = default;

}  // namespace Ny
