// The one application object.
#include "KelvaneApp.h"

CKelvaneApp theApp;
