#pragma once

// The resource compiler reads this file too.
#define IDC_LABEL_HAND 7092
