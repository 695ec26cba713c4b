/*
 * rip.h - the door's RIP graphics layer: what start-up and the door-wide
 * helpers call.
 */
#ifndef QUILMOOT_RIP_H
#define QUILMOOT_RIP_H

// Starts the layer and installs its hooks; false when it cannot.
bool rip_start(bool local_display);
// The save and restore of a screen area, in the form of the kit's
// video_save_hook and video_restore_hook.
void *rip_save_area(int left, int top, int right, int bottom, void **handle);
int rip_restore_area(int left, int top, int right, int bottom, void *handle);
// Pixel position of a text column or row, plus an offset, kept on screen.
int text_x(int column, int offset);
int text_y(int row, int offset);
// The 14 parameters of a button style (|1B).
void rip_button_style(int width, int height, int orientation, int flags, int bevel,
                      int text_colour, int background, int bright, int dark, int surface,
                      int group, int flags2, int underline, int corner);
// A button (|1U) with hot key, flags, icon, label and host command.
void rip_button(int x0, int y0, int x1, int y1, int hot_key, int flags, const char *icon,
                const char *label, const char *host_command);
// Text to the caller and the local screen; the local screen only when RIP is on.
void rip_puts(const char *text);
// The other RIP-aware text operations: with RIP off the kit's wk_set_cursor,
// wk_clr_line, wk_putch and wk_set_attrib; with RIP on the local screen only.
void rip_gotoxy(int row, int column);
void rip_clreol();
void rip_putch(int ch);
void rip_set_attrib(int attribute);

// The RIP form of door_menu: a popup menu drawn with RIP commands.
int rip_menu(const char *title, const char *items, int column, int row, int level, int flags);
// Installs the routine sent after every "kill mouse fields" command.
void rip_set_after_reset(void (*routine)());

// Drawing commands (text style |Y, palette |Q, fill style |S, bar |B,
// colour |c, rectangle |R, text at a point |@, mouse region |1M).
void rip_text_style(int font, int direction, int size);
void rip_palette(const int colours[16]);
void rip_fill_style(int pattern, int colour);
void rip_bar(int x0, int y0, int x1, int y1);
void rip_colour(int colour);
void rip_rectangle(int x0, int y0, int x1, int y1);
void rip_text_at(int x, int y, const char *text);
void rip_mouse_region(int x0, int y0, int x1, int y1, bool invert, bool reset,
                      const char *host_command);
// Height in pixels of the text font in use.
int rip_font_height();

#endif
