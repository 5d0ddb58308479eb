#include "FormFixture.h"
