#include "ikbd_fixture.h"
