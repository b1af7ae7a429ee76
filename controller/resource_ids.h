// Resource ids of the program; the resource script includes this too.
#pragma once

#define IDI_KVARNEL 107
