#include "kit/Theme.h"
