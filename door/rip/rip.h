/*
 * rip.h - the door's RIP graphics layer ("Vectora"): RIPscrip commands for
 * callers whose terminals show RIP, RIP-aware text operations, saved screen
 * areas and the RIP popup menu.
 *
 * Coordinates: the RIP screen is 640 x 350 pixels, the text screen 80 x 25
 * cells of 8 x 14 pixels.  Text positions are 1-based (row, column) as the
 * kit takes them; pixel positions are 0-based.  Every drawing command goes
 * to the caller only and only when user_rip is set: the sysop's screen has
 * no RIP renderer and keeps the text version.
 */
#ifndef QUILMOOT_RIP_H
#define QUILMOOT_RIP_H

// ---- the layer --------------------------------------------------------

// Clears the layer's state, selects font 0 and installs the RIP hooks of
// the control record; true (the door has no local RIP display to fail).
bool rip_start(bool local_display);
// The painter of the kit's editor and list windows: their text through the
// RIP-aware text operations below, and RIP drawing for a RIP caller.
struct wk_painter;
const wk_painter *rip_painter();
// "Vectora v1.21".
const char *rip_version();
// Height in pixels of the text font in use (13 for font 0).
int rip_font_height();
// The drawing colour last sent (-1 before the first), and whether a text
// style is the one last sent: callers skip commands that change nothing.
int rip_current_colour();
bool rip_text_style_in_force(int font, int direction, int size);

// ---- coordinates ------------------------------------------------------

// Pixel position of a text column or row, plus an offset, kept on screen.
int text_x(int column, int offset);
int text_y(int row, int offset);

// ---- saved screen areas (the kit's video_save_hook and video_restore_hook)

// Saves rows top..bottom (1-23) and columns left..right (1-80): the cells,
// and on a RIP caller's terminal the pixels as icons.  The handle (a slot
// number 1-50) is stored at *handle and returned; 0 when nothing was saved.
void *rip_save_area(int left, int top, int right, int bottom, void **handle);
// Puts a saved area back and frees its slot; the coordinates are the
// slot's own, the arguments are those of the kit's hook.  1, or 0.
int rip_restore_area(int left, int top, int right, int bottom, void *handle);

// ---- RIP-aware text operations ----------------------------------------
// With user_rip off these are the kit's wk_set_cursor, wk_clr_line,
// wk_putch, wk_disp_str and wk_set_attrib; with it on they act on the local
// screen only, because the caller sees the RIP drawing instead.

void rip_gotoxy(int row, int column);
void rip_clreol();
void rip_putch(int ch);
void rip_puts(const char *text);
void rip_set_attrib(int attribute);
// Formats (at most 511 characters) with the kit's colour names and raw
// attributes; the text goes out with rip_puts and, to a RIP caller, as text
// at pixel (x, y), run by run in the colours named.
void rip_printf(int x, int y, const char *format, ...) __attribute__((format(printf, 3, 4)));
// Characters of a text that rip_printf shows: colour names and attribute
// codes left out.
int rip_shown_length(const char *text);
// rip_printf for a white window: colours named that would not show on white
// are drawn darker for the RIP caller (the text form keeps them).
void rip_printf_on_white(int x, int y, const char *format, ...)
    __attribute__((format(printf, 3, 4)));

// ---- buttons, boxes and menus -----------------------------------------

// The 14 parameters of a button style (|1B); remembered for rip_box.
void rip_button_style(int width, int height, int orientation, int flags, int bevel,
                      int text_colour, int background, int bright, int dark, int surface,
                      int group, int flags2, int underline, int corner);
// A button (|1U) with hot key, flags (0-2), icon, label and host command.
void rip_button(int x0, int y0, int x1, int y1, int hot_key, int flags, const char *icon,
                const char *label, const char *host_command);
// A 3D box over text cells in the colours of the last button style.
void rip_box(int left, int top, int right, int bottom);
// The RIP form of door_menu: the items as buttons in a 3D box; only a hot
// key ends it.  The 1-based item, or -1 with error set.
int rip_menu(const char *title, const char *items, int column, int row, int level, int flags);
// |1K (kill mouse fields), then the after-reset routine if one is set.
void rip_kill_mouse_fields();
// Installs the routine sent after every "kill mouse fields" command.
void rip_set_after_reset(void (*routine)());

// ---- drawing and control commands -------------------------------------
// One function per RIPscrip command; numbers that do not fit their field
// go as blanks, texts are escaped.

void rip_text_window(int x0, int y0, int x1, int y1, bool wrap, int size);  // |w
void rip_viewport(int x0, int y0, int x1, int y1);                          // |v
void rip_reset_windows();                                                    // |*
void rip_erase_window();                                                     // |e
void rip_erase_view();                                                       // |E
void rip_move_cursor(int column, int row);                                   // |g
void rip_home();                                                             // |H
void rip_erase_eol();                                                        // |>
void rip_colour(int colour);                                                 // |c
void rip_palette(const int colours[16]);                                     // |Q
void rip_one_palette(int colour, int value);                                 // |a
void rip_write_mode(int mode);                                               // |W
void rip_move(int x, int y);                                                 // |m
void rip_text(const char *text);                                             // |T
void rip_text_at(int x, int y, const char *text);                            // |@
void rip_text_style(int font, int direction, int size);                      // |Y
void rip_pixel(int x, int y);                                                // |X
void rip_line(int x0, int y0, int x1, int y1);                               // |L
void rip_rectangle(int x0, int y0, int x1, int y1);                          // |R
void rip_bar(int x0, int y0, int x1, int y1);                                // |B
void rip_circle(int x, int y, int radius);                                   // |C
void rip_oval(int x, int y, int start, int end, int x_radius, int y_radius); // |O
void rip_filled_oval(int x, int y, int x_radius, int y_radius);              // |o
void rip_arc(int x, int y, int start, int end, int radius);                  // |A
void rip_oval_arc(int x, int y, int start, int end, int x_radius, int y_radius);        // |V
void rip_pie_slice(int x, int y, int start, int end, int radius);                       // |I
void rip_oval_pie_slice(int x, int y, int start, int end, int x_radius, int y_radius);  // |i
void rip_bezier(const int points[8], int segments);                          // |Z
// Polygons take count (x, y) pairs.
void rip_polygon(int count, const int *points);                              // |P
void rip_fill_polygon(int count, const int *points);                         // |p
void rip_polyline(int count, const int *points);                             // |l
void rip_flood_fill(int x, int y, int border);                               // |F
void rip_line_style(int style, int pattern, int thickness);                  // |=
void rip_fill_style(int pattern, int colour);                                // |S
void rip_fill_pattern(const int rows[8], int colour);                        // |s
void rip_mouse_region(int x0, int y0, int x1, int y1, bool invert, bool reset,
                      const char *host_command);                             // |1M
void rip_begin_text(int x0, int y0, int x1, int y1);                         // |1T
void rip_region_text(bool justify, const char *text);                        // |1t
void rip_end_text();                                                         // |1E
void rip_get_image(int x0, int y0, int x1, int y1);                          // |1C
void rip_put_image(int x, int y, int mode);                                  // |1P
void rip_write_icon(const char *name);                                       // |1W
void rip_load_icon(int x, int y, int mode, bool clipboard, const char *name);  // |1I
void rip_define(int flags, const char *text);                                // |1D
void rip_query(int mode, const char *text);                                  // |1 ESC
void rip_copy_region(int x0, int y0, int x1, int y1, int dest_line);         // |1G
void rip_read_scene(const char *name);                                       // |1R
void rip_file_query(int mode, const char *name);                             // |1F
void rip_enter_block_mode(int mode, int protocol, int file_type, const char *name);  // |9 ESC
void rip_no_more();                                                          // |#|#|#

#endif
