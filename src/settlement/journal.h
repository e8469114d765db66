// The race's journal is the data folder's journal, declared with the rest
// of the file access (the registration writes through it as well);
// settlement code and its tests know it by this name.
#pragma once

#include "data/data_files.h"
