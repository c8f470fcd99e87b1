/*
 * Defines the single global FormatSettings, which starts with the TFormatSettings defaults.
 */
#include "FormatSettings.h"

TFormatSettings FormatSettings;
