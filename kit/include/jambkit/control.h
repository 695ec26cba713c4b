/*
 * jambkit/control.h - the kit's control record and the data exported beside it.
 *
 * The record is the whole contract between a door and the kit: the door
 * stores values, texts and hooks here, before and after wk_init, and reads
 * the caller's data back.  Fields are in record order; the kit never frees
 * any pointer it finds here.  At load the record is all zero bits.
 *
 * Marks in the trailing comments:
 *   [init fills]  wk_init sets a default only while the field is 0 / empty
 *   [init sets]   wk_init always overwrites it (set it after wk_init)
 *   [drop]        filled by the drop-file readers, written back at exit
 */
#ifndef JAMBKIT_CONTROL_H
#define JAMBKIT_CONTROL_H

#include <stdint.h>

#include "jambkit/api.h"

#ifdef __cplusplus
extern "C" {
#endif

struct NodeMessage;

/* A status-line personality: called with one code number (Part of the sysop
 * interface: 20 initialise, 0-8 draw a page, 10+n refresh page n, ...). */
typedef void (*wk_personality_fn)(int code);

typedef void (*wk_void_fn)(void);
typedef void (*wk_config_line_fn)(char *keyword, char *value);
typedef void (*wk_text_fn)(char *text);
typedef void (*wk_int_fn)(int value);
typedef unsigned char (*wk_key_hook_fn)(unsigned char key);
typedef void (*wk_byte_fn)(unsigned char value);
typedef void (*wk_xy_fn)(int x, int y);
typedef int (*wk_show_message_fn)(const struct NodeMessage *message);
typedef void *(*wk_video_save_fn)(int left, int top, int right, int bottom, void **handle);
typedef int (*wk_video_restore_fn)(int left, int top, int right, int bottom, void *handle);

enum {
    WK_CONFIG_KEYWORDS = 47,
    WK_CUSTOM_KEYWORDS = 25,
    WK_KEYWORD_SIZE = 33,
    WK_COLOUR_NAMES = 12,
    WK_LOG_MESSAGES = 14,
    WK_MAX_HOTKEYS = 16,
    WK_STATUS_LINES = 9,
    WK_MENU_STACK = 50
};

/* Error codes stored in wk_control.error. */
enum {
    WK_ERR_NONE = 0,
    WK_ERR_NO_MEMORY = 1,    /* not enough memory, or no free slot */
    WK_ERR_NO_GRAPHICS = 2,  /* the caller has neither ANSI nor AVATAR */
    WK_ERR_PARAMETER = 3,    /* parameter out of range, missing, nothing open */
    WK_ERR_FILE = 4,         /* a file could not be opened */
    WK_ERR_TABLE_FULL = 5,   /* a fixed-size table is full */
    WK_ERR_LOCAL = 7         /* not available in a local session */
};

/* Values of drop_file_type. */
enum {
    WK_DROP_DORINFO = 0,
    WK_DROP_EXITINFO_SHORT = 1,
    WK_DROP_EXITINFO_LONG = 2,
    WK_DROP_CHAIN = 3,
    WK_DROP_SFDOORS = 4,
    WK_DROP_CALLINFO = 5,
    WK_DROP_DOORSYS = 6,
    WK_DROP_DOORSYS_SHORT = 7,
    WK_DROP_EXITINFO_MIDDLE = 8,
    WK_DROP_CUSTOM = 9,
    WK_DROP_DOORSYS_52 = 10,
    WK_DROP_EXITINFO_EXTENDED = 11,
    WK_DROP_DOOR32 = 12,        /* DOOR32.SYS; read, never written back */
    WK_DROP_NONE = 100
};

/* Bits of wk_control.disable. */
enum {
    WK_DISABLE_DROPFILE = 0x01,  /* read no drop file, make a local session */
    WK_DISABLE_CARRIER = 0x02,   /* never check carrier */
    WK_DISABLE_TIMELIMIT = 0x04, /* no time warnings, no ending at time-out */
    WK_DISABLE_LOCAL_KEYS = 0x20 /* local keys are not passed to the caller's input */
};

/* Values of wk_control.line_del_key: what the caller's DEL byte (0x7F) is. */
enum {
    WK_DEL_BY_TERMINAL = 0, /* not said: the kit decides by the terminal's type */
    WK_DEL_BACKSPACE = 1,   /* erases backwards (xterm and its kind) */
    WK_DEL_DELETE = 2       /* deletes under the cursor (BBS terminals) */
};

typedef struct wk_control_s {
    /* --- port, paths, system --- */
    char bbs_dir[85];                   /* directory or full path of the drop file */
    uint32_t baud;                      /* caller's speed; 0 = local session [drop] */
    uint16_t port_address;              /* stored, not used */
    uint8_t port_irq;                   /* stored, not used */
    uint16_t receive_buffer_size;       /* stored, not used */
    uint16_t transmit_buffer_size;      /* stored, not used */
    uint8_t fifo_trigger_size;          /* stored, not used */
    uint8_t no_fifo;                    /* stored, not used */
    uint8_t no_fossil;                  /* stored, not used */
    uint8_t key_hook_reentrant;         /* save the input queue around key_hook */
    int8_t port;                        /* COM1 = 0; -1 = no port [drop] */
    uint32_t port_handle;               /* inherited line handle [drop] */
    uint8_t open_port;                  /* the kit opens the device itself */
    int32_t thread_priority;            /* -1 nice, 0 normal, 1 nasty */
    char system_name[40];               /* name of the BBS [drop] */
    char sysop_name[40];                /* sysop's name [drop] [init fills "Sysop"] */

    /* --- system and caller data (dates MM-DD-YY, times HH:MM) [drop] --- */
    uint32_t system_calls;              /* total calls to the system */
    char system_last_caller[36];        /* name of the previous caller */
    char timelog_start_date[9];         /* start date of the time log */
    uint16_t timelog_busy[31];          /* 24 per-hour, then 7 per-day counters */
    char user_name[36];                 /* caller's name */
    char user_location[26];             /* caller's city or location */
    char user_password[16];             /* caller's password */
    char user_data_phone[16];           /* data or business phone */
    char user_home_phone[16];           /* voice or home phone */
    char user_last_time[6];             /* time of the previous call */
    char user_last_date[9];             /* date of the previous call */
    uint8_t user_attribute;             /* 0x02 clear, 0x04 pause, 0x08 ANSI */
    uint8_t user_flags[4];              /* flag sets A to D */
    uint32_t user_credit;               /* credit */
    uint32_t user_pending;              /* pending credit */
    uint16_t user_messages;             /* messages posted */
    uint32_t user_last_read;            /* highest message read */
    uint16_t user_security;             /* security level */
    uint32_t user_num_calls;            /* calls by this caller */
    uint32_t user_uploads;              /* uploads */
    uint32_t user_downloads;            /* downloads */
    uint32_t user_upload_k;             /* kilobytes uploaded */
    uint32_t user_download_k;           /* kilobytes downloaded */
    uint32_t user_today_k;              /* kilobytes downloaded today */
    uint16_t user_time_used;            /* minutes used today; wk_exit adds the door's */
    uint16_t user_screen_length;        /* screen lines [init sets 23] */
    uint8_t user_last_pwd_change;       /* calls since the last password change */
    uint8_t user_attribute2;            /* 0x02 AVATAR */
    uint16_t user_group;                /* user group */
    uint8_t event_status;               /* next system event: 1 = active */
    char event_start_time[6];           /* start of the next event */
    uint8_t event_errorlevel;           /* error level of the next event */
    uint8_t event_days;                 /* days of the next event */
    uint8_t event_forced;               /* next event is forced */
    char event_last_run[9];             /* date the event last ran */
    uint8_t netmail_entered;            /* caller entered netmail */
    uint8_t echomail_entered;           /* caller entered echomail */
    char login_time[6];                 /* time this call began */
    char login_date[9];                 /* date of this call */
    int16_t user_timelimit;             /* minutes left; the kernel counts down */
    uint32_t user_login_sec;            /* seconds after midnight at login */
    uint32_t user_login_extra;          /* bytes after the login seconds, copied through */
    int16_t sysinfo_line7;              /* SYSINFO.DAT line 7, written back */
    int16_t user_record;                /* record number in the BBS user file */
    uint16_t user_read_thru;            /* */
    uint16_t user_num_pages;            /* times the caller paged the sysop */
    uint16_t user_download_limit;       /* */
    char time_of_creation[6];           /* time the drop file was made */
    char logon_password[16];            /* password given at logon */
    uint8_t user_wants_chat;            /* caller asked for a chat [init sets 0] */
    uint8_t user_ansi;                  /* terminal understands ANSI */
    int16_t user_deducted_time;         /* */
    int16_t user_time_seconds;          /* SFDOORS.DAT seconds value */
    char menu_stack[50][9];             /* the BBS's menu stack */
    uint8_t menu_stack_pointer;         /* */
    int16_t sysinfo_line12;             /* SYSINFO.DAT line 12, written back */
    int16_t sysinfo_line13;             /* SYSINFO.DAT line 13, written back */
    char user_handle[36];               /* caller's alias */
    char user_comment[81];              /* sysop's comment */
    char user_first_call[9];            /* date of the first call */
    uint8_t user_combined[200];         /* message-area settings, copied through */
    char user_birthday[9];              /* date of birth */
    char user_sub_date[9];              /* subscription expiry */
    uint8_t user_screen_width;          /* */
    uint8_t user_language;              /* */
    uint8_t user_date_format;           /* */
    char user_forward_to[36];           /* */
    uint8_t error_free_connect;         /* error-correcting connection */
    uint8_t sysop_next;                 /* sysop wants the line after this caller */
    uint8_t emsi_session;               /* */
    char emsi_crtdef[41];               /* */
    char emsi_protocols[41];            /* */
    char emsi_capabilities[41];         /* */
    char emsi_requests[41];             /* */
    char emsi_software[41];             /* */
    uint8_t hold_attr1;                 /* */
    uint8_t hold_attr2;                 /* */
    uint8_t hold_len;                   /* */
    char page_reason[78];               /* reason given when paging [init sets ""] */
    char user_callsign[12];             /* call sign (CHAIN.TXT line 4) */
    uint16_t user_msg_area;             /* current message area */
    uint16_t user_file_area;            /* current file area */
    uint8_t user_protocol;              /* default protocol letter */
    uint16_t user_file_group;           /* */
    uint8_t user_last_dob_check;        /* */
    uint8_t user_sex;                   /* */
    uint32_t user_xi_record;            /* */
    uint16_t user_msg_group;            /* */
    uint8_t user_avatar;                /* terminal understands AVATAR */
    char user_org[51];                  /* organisation */
    char user_address[3][51];           /* three address lines */
    uint32_t user_password_crc;         /* */
    uint32_t logon_password_crc;        /* */
    char last_cost_menu[9];             /* */
    uint16_t menu_cost_per_min;         /* */
    uint8_t user_rip;                   /* terminal shows RIP graphics */

    /* --- session state --- */
    uint8_t drop_file_type;             /* which drop file was read (WK_DROP_*) */
    uint8_t exitinfo_read;              /* EXITINFO.BBS was read */
    uint8_t sysinfo_read;               /* 2 when SYSINFO.DAT was read completely */
    uint16_t node;                      /* node number */
    uint8_t force_clear;                /* wk_clr_scr clears even if the caller opted out */
    uint8_t force_local;                /* read no drop file; make a local session */
    uint8_t in_chat;                    /* a sysop chat is in progress */
    uint8_t statusline_current;         /* status line now shown */
    int32_t error;                      /* code of the last failure (WK_ERR_*) */
    uint8_t last_key_source;            /* source byte of the last key taken */
    uint8_t disable_logging;            /* write no log file */
    char logfile_name[80];              /* log file [init fills "DOOR.LOG"] */
    uint16_t maximum_door_time;         /* minutes; 0 or > 1440 = none */
    int16_t time_withheld;              /* minutes the maximum took; given back at exit */
    uint8_t page_mode;                  /* 0 never, 1 always, 2 in hours [init sets 2] */
    int16_t paging_start;               /* minutes after midnight [init sets 1440] */
    int16_t paging_end;                 /* minutes after midnight [init sets 1440] */
    uint8_t user_page_pausing;          /* pause after each screenful [init sets 1] */
    int8_t page_statusline;             /* status line while paging; -1 none */
    uint8_t user_keyboard_on;           /* caller's keys accepted [init sets 1] */
    uint8_t statusline_refresh;         /* redraw the status line at the next kernel run */
    int16_t cur_attrib;                 /* attribute last sent; -1 unknown [init sets -1] */
    uint8_t display_blanked;            /* the local display is blanked */
    uint8_t box_chars[8];               /* TL, T, TR, L, BL, BR, B, R */

    /* --- kit tables and options --- */
    char config_keywords[47][33];       /* configuration keywords [init fills] */
    char custom_keywords[25][33];       /* custom drop-file line keywords [init fills] */
    wk_void_fn config_function;         /* first wk_init calls it and returns */
    char *config_filename;              /* null = "door.cfg" */
    wk_config_line_fn config_line_hook; /* every configuration keyword and value */
    uint8_t attrib_prefix_char;         /* raw-attribute prefix [init sets 0x40] */
    uint8_t colour_delimiter;           /* colour-name delimiter [init sets 0x60] */
    char colour_names[12][33];          /* colour words [init fills] */
    uint8_t clear_on_exit;              /* wk_exit clears the screen [init sets 1] */
    wk_personality_fn default_personality; /* null = pdef_wicket */
    uint8_t rip_no_reset;               /* wk_clr_scr leaves out the RIP reset */
    uint32_t disable;                   /* WK_DISABLE_* bits */
    uint8_t errorlevel[8];              /* [0] non-zero: use entries 1-7 */
    uint8_t force_colour;               /* send colours even when unchanged */
    uint8_t puttext_full_redraw;        /* wk_puttext treats every cell as changed */
    uint32_t input_buffer_size;         /* input queue size in keys; 0 = 256 */
    int16_t inactivity;                 /* seconds, 0 = none [init sets 200] */
    int16_t inactivity_warn_window;     /* seconds [init sets 10] */
    uint8_t list_pause_keys;            /* caller may pause listings [init sets 1] */
    uint8_t list_abort_keys;            /* caller may stop listings [init sets 1] */
    wk_void_fn after_init_hook;         /* last step of wk_init */
    char *log_messages[14];             /* standard log texts [init fills nulls] */
    wk_void_fn before_init_hook;        /* early in the first wk_init */
    uint8_t no_exit;                    /* wk_exit returns instead of ending [init sets 0] */
    uint8_t no_ra_codes;                /* do not interpret ^A ^F ^K [init sets 1] */
    uint8_t page_duration;              /* how long wk_page pages [init sets 15] */
    uint8_t statusline_on;              /* local status line shown [init sets 1] */
    uint8_t swapping_disable;           /* stored, not used */
    uint8_t swapping_no_ems;            /* stored, not used */
    char swap_path[80];                 /* stored, not used */
    char program_name[41];              /* door's name [init fills "Jambkit 5.00"] */
    uint8_t no_blanking;                /* keep no blanking buffer */
    uint8_t single_node;                /* make no message pipe */
    int32_t max_nodes;                  /* nodes of the system [init fills 10] */
    wk_void_fn no_dropfile_hook;        /* no drop file could be read */
    wk_void_fn before_exit_hook;        /* wk_exit, before anything is written back */
    wk_void_fn chat_start_hook;         /* a sysop chat begins */
    wk_void_fn chat_end_hook;           /* a sysop chat ends */
    wk_text_fn warning_hook;            /* receives warning texts instead of showing them */
    wk_void_fn kernel_hook;             /* each wk_kernel run */
    wk_int_fn sysop_key_hook;           /* local key that is no sysop or hot key */
    wk_show_message_fn show_message_function; /* shows a node message [init sets] */
    wk_key_hook_fn key_hook;            /* each waiting key; non-zero removes it */
    wk_void_fn after_exit_hook;         /* wk_exit, after the threads have ended */
    wk_int_fn statusline_hook;          /* draws status lines instead of the personality */
    wk_byte_fn rip_output_hook;         /* bytes of a RIP file being sent */
    wk_xy_fn rip_cursor_hook;           /* wk_set_cursor in RIP mode, 0-based */
    wk_void_fn before_send_file_hook;   /* before wk_send_file sends a file */
    wk_void_fn after_send_file_hook;    /* after it */
    wk_video_save_fn video_save_hook;   /* replaces the kit's area save */
    wk_video_restore_fn video_restore_hook; /* replaces the kit's area restore */

    /* --- sysop keys and hot keys (scan code << 8 for keys without a character) --- */
    uint32_t key_chat;                  /* start or end a sysop chat */
    uint32_t key_shell;                 /* no action in this kit */
    uint32_t key_drop_to_bbs;           /* end the session, back to the BBS */
    uint32_t key_hangup;                /* end the session and hang up */
    uint32_t key_keyboard_off;          /* toggle user_keyboard_on */
    uint32_t key_less_time;             /* one minute less */
    uint32_t key_lockout;               /* security 0 and hang up */
    uint32_t key_more_time;             /* one minute more (up to 1440) */
    uint32_t key_statusline[9];         /* show status line 0 to 8 */
    uint32_t key_sysop_next;            /* toggle sysop_next */
    uint32_t message_key;               /* dismisses a node message [init sets 27] */
    uint8_t hotkey_count;               /* hot keys in use, at most 16 */
    uint32_t hotkeys[16];               /* hot-key values */
    uint32_t last_hotkey;               /* hot key last pressed */
    wk_void_fn hotkey_functions[16];    /* run for each hot key */

    /* --- texts [init sets all but pipe_name] --- */
    char *txt_chat_ended;
    char *txt_thanks_for_waiting;
    char *txt_chat_begins;
    char *txt_please_wait;
    char *txt_why_chat;
    char *txt_day_names[7];
    char *txt_terminating_call;
    char *txt_help_keys;
    char *txt_banner;
    char *txt_inactivity_timeout;
    char *txt_inactivity_warning;
    char *txt_month_names[12];
    char *txt_keyboard_off;
    char *txt_sysop_not_available;
    char *txt_no_response;
    char *txt_time_expired;
    char *txt_offline;
    char *txt_paging;
    char *txt_press_enter;
    char *txt_sending_rip;
    char *txt_status_node;
    char *txt_status_user;
    char *txt_status_security;
    char *txt_sysop_next;
    char *txt_minutes;
    char *txt_time_warning;
    char *txt_want_chat;
    char *txt_continue;
    char *pipe_name;                    /* message pipe base name [init fills] */
    uint8_t continue_yes;               /* [init sets 'y'] */
    uint8_t continue_no;                /* [init sets 'n'] */
    uint8_t continue_nonstop;           /* [init sets '='] */

    /* --- colours: a zero is replaced by its default at init --- */
    uint8_t colour_chat_sysop;          /* 12 */
    uint8_t colour_chat_user;           /* 15 */
    uint8_t colour_list_description;    /* 3 */
    uint8_t colour_list_name;           /* 14 */
    uint8_t colour_list_offline;        /* 12 */
    uint8_t colour_list_size;           /* 13 */
    uint8_t colour_list_title;          /* 15 */
    uint8_t colour_continue_prompt;     /* 15 */
    uint8_t colour_popup_title;         /* 0x74 */
    uint8_t colour_popup_border;        /* 0x70 */
    uint8_t colour_popup_text;          /* 0x70 */
    uint8_t colour_popup_key;           /* 0x7F */
    uint8_t colour_popup_highlight;     /* 0x07 */
    uint8_t colour_popup_highkey;       /* 0x0F */

    /* --- how a Linux BBS hands over the caller (set before wk_init; door.cfg
     * keywords StandardIO, SocketHandle, RawSocket, UTF8 and DelKey set them
     * too) --- */
    uint8_t line_stdio;                 /* the caller is on standard input/output */
    uint8_t line_handle_given;          /* line_handle overrides the drop file's handle */
    int32_t line_handle;                /* the caller's inherited descriptor */
    uint8_t line_raw;                   /* the socket carries plain bytes, no telnet */
    uint8_t line_utf8;                  /* the caller's terminal shows UTF-8 */
    uint8_t line_del_key;               /* what the caller's DEL byte is: WK_DEL_* */
} wk_control_t;

/* The control record. */
WK_API extern wk_control_t WK_CONTROL;

/* Colour-name scanning state of wk_printf; 0 at load. */
WK_API extern uint8_t COLOUR_CHECK_CHAR;
/* End of the last colour name parsed; null at load. */
WK_API extern char *COLOUR_END_POS;
/* Full path of the drop file found. */
WK_API extern char IPATH[120];
/* Directory part of IPATH, ending in "/". */
WK_API extern char EXITPATH[120];
/* Node number asked for by the program or the configuration; 0xFFFF = not set. */
WK_API extern int32_t _NODE_NUMBER;

#ifdef __cplusplus
}
#endif

/* The spelling every door uses. */
#define wk_control WK_CONTROL

#endif
