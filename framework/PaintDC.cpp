// CPaintDC: BeginPaint for the life of the object, EndPaint after.
#include "PaintDC.h"

#include "Wnd.h"

CPaintDC::CPaintDC(CWnd* window) : m_hDC(nullptr), m_ps{}, m_hWnd(window->m_hWnd) {
    m_hDC = ::BeginPaint(m_hWnd, &m_ps);
}

CPaintDC::~CPaintDC() {
    ::EndPaint(m_hWnd, &m_ps);
}
