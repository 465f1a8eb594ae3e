// The one application object.
#include "KelvaneApp.h"

#if defined(KELVANE_RELEASE_BUILD) && (!defined(NDEBUG) || !defined(__OPTIMIZE_SIZE__))
#error "the release is built with -Os -DNDEBUG"
#endif

CKelvaneApp theApp;
