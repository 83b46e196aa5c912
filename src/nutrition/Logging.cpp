/*
 * Holds the one definition of the category the header declares.
 */
#include "nutrition/Logging.h"

namespace nutrition {
Q_LOGGING_CATEGORY(lcNutrition, "brimlow.nutrition")
}  // namespace nutrition
