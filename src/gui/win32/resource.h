#pragma once

// Resource ids of velmora.exe, shared by the .rc file and the code.

// Icons: the program's own, then the button images.
#define IDI_VELMORA 1
#define IDI_RUN 101
#define IDI_SAVE 102
#define IDI_DELETE 103

// Controls, in the order of the window's design table: the id of table entry i is
// IDC_FIRST_CONTROL + i. Ids 1 and 2 stay free: IsDialogMessage sends them for Enter and Esc.
#define IDC_FIRST_CONTROL 1001
