/* Tabvane: the functions a C cell script can call. Include it with #include <tabvane.h>.
 *
 * Rows and columns are the table's own numbers: row 0 holds the column widths, column 0 the row
 * heights, and the first data cell is row 1, column 1. The counts include row 0 and column 0.
 * Texts are in the system's ANSI code page.
 *
 * The script's entry function is WinMain or, when there is none, main:
 *     int main(void) { set(1, 1, 42); return 0; }
 */
#ifndef TABVANE_H
#define TABVANE_H

#ifdef __cplusplus
extern "C" {
#endif

/* The number in a cell: integers and real numbers; 0 for texts, scripts and cells outside the table. */
void get(int row, int col, double *out);
/* Makes the cell a number (a script cell stops being a script). Cells outside the table are ignored. */
void set(int row, int col, double value);
/* The cell's text. Pass the address of a non-null pointer; it receives a copy that stays valid until
   the next call of get_ and must not be freed. */
void get_(int row, int col, char **text);
/* Makes the cell a text (no number detection); an empty text empties the cell. */
void set_(int row, int col, const char *text);
/* Saves the table to its file; nonzero on success. */
int save(void);
/* Shows the progress bar at this percentage; 100 or more closes it. */
void set_progress(int percent);
/* Saves the table under this path, by its file type (.tvd, .csv, .txt, .xls, .xlsx); nonzero on success. */
int save_as(const char *path);
int get_row_count(void);
int get_col_count(void);
/* Sets the row and column count (an undoable command; nothing happens while the table is locked). */
void resize(int rows, int cols);
/* Milliseconds since the system started. */
unsigned long get_tick_count(void);

#ifdef __cplusplus
}
#endif

#endif
