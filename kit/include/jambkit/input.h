/* jambkit/input.h - keys from the caller and the sysop. */
#ifndef JAMBKIT_INPUT_H
#define JAMBKIT_INPUT_H

#include "jambkit/api.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- the input queue ---- */

/* The next key byte; with wait 0, 0 when nothing is queued. */
WK_API unsigned char wk_get_key(int wait);
/* Empties the input queue (and the caller's unread bytes). */
WK_API void wk_clear_keybuffer(void);
/* Non-zero when the input queue holds a key. */
WK_API int wk_keys_in_buffer(void);
/* Queues a byte as if the caller had typed it. */
WK_API void wk_stuff_keyboard(char key);
/* Sleeps until a key waits (non-zero) or milliseconds pass (0; -1 waits for
   ever), acting on sysop keys, node messages, warnings and the session's
   end meanwhile.  The key stays queued for wk_get_key. */
WK_API int wk_wait_for_key(int milliseconds);

/* ---- line and formatted input ---- */

/* Flags of wk_edit_str. */
enum {
    ES_NO_REDRAW = 0x0001,           /* draw nothing at entry; at exit only if the text changed */
    ES_FIELD_KEYS = 0x0002,          /* previous/next-field keys end editing (results 3, 4) */
    ES_KEEP_TEXT = 0x0004,           /* start from the buffer's text */
    ES_OVERWRITE_ONLY = 0x0008,      /* no insert mode, no deleting inside the text */
    ES_MASKED = 0x0010,              /* show the blank character for every typed one */
    ES_ESC_CANCELS = 0x0020,         /* Escape restores the text of entry (result 1) */
    ES_MUST_FILL = 0x0040,           /* only a full field can be left */
    ES_AUTO_ACCEPT = 0x0080,         /* filling the last position accepts (result 2) */
    ES_FIRST_KEY_CLEARS = 0x0100,    /* a character as the first key erases the old text */
    ES_KEEP_BLANKS = 0x0200,         /* empty positions keep the blank character at exit */
    ES_FIXED_LITERALS = 0x0400,      /* literals drawn at once, typed and skipped by themselves */
    ES_LITERALS_ONLY_EMPTY = 0x0800  /* a text of literals only becomes empty at exit */
};

/* Results of wk_edit_str. */
enum {
    ES_RESULT_BAD_ARGUMENTS = 0,
    ES_RESULT_CANCELLED = 1,
    ES_RESULT_ACCEPTED = 2,
    ES_RESULT_PREVIOUS_FIELD = 3,
    ES_RESULT_NEXT_FIELD = 4
};

/* One key, waiting for it, terminal sequences decoded: a character 1-255,
   or a PC scan code shifted left by 8 (Up 0x4800, Delete 0x5300). */
WK_API int wk_read_key(void);

/* Decodes terminal key sequences (xterm, VT220, ANSI-BBS) in bytes that a
   program reads itself, such as its own terminal before wk_init; keys as
   wk_read_key gives them. */
typedef struct wk_key_decoder wk_key_decoder;
enum { WK_DECODER_MAX_KEYS = 4 }; /* most keys one byte can complete */
/* A new decoder (DEL is Backspace), or null without memory. */
WK_API wk_key_decoder *wk_key_decoder_create(void);
WK_API void wk_key_decoder_destroy(wk_key_decoder *decoder);
/* Feeds one byte; stores the keys it completes in keys, returns how many. */
WK_API int wk_key_decoder_feed(wk_key_decoder *decoder, unsigned char byte,
                               unsigned short keys[WK_DECODER_MAX_KEYS]);
/* No byte came in time: ends an unfinished sequence; as wk_key_decoder_feed. */
WK_API int wk_key_decoder_flush(wk_key_decoder *decoder, unsigned short keys[WK_DECODER_MAX_KEYS]);
/* Non-zero while a sequence has begun and is not complete. */
WK_API int wk_key_decoder_pending(const wk_key_decoder *decoder);

/* Reads a line of at most max characters from low to high, echoing it. */
WK_API void wk_input_str(char *buffer, int max, unsigned char low, unsigned char high);
/* Waits for one of the keys in choices (any case); returns it as written there. */
WK_API char wk_get_answer(const char *choices);
/* Sends a display file that one of keys can answer; the key, or 0. */
WK_API char wk_hotkey_menu(const char *file, const char *keys, unsigned char wait);
/* Edits a field drawn at row, column by a picture format; result 0-4. */
WK_API int wk_edit_str(char *buffer, const char *format, int row, int column,
                       unsigned char normal, unsigned char highlight, char blank, int flags);

#ifdef __cplusplus
}
#endif

#endif
