// Resource ids of the calendar dialog; the resource script includes this too,
// so plain defines only.
#pragma once

#define IDD_CALENDAR 103

#define IDC_CALENDAR_GRID (-1)
#define IDC_PREVIOUS_YEAR 1002
#define IDC_NEXT_YEAR 1004
#define IDC_PREVIOUS_MONTH 1005
#define IDC_NEXT_MONTH 1006
#define IDC_TODAY 1007
