/*
 * init.cpp - wk_init: events, defaults, the caller's data, thread start-up.
 *
 * The steps run in a fixed order because each thread may only start once
 * the data it reads are in place: the serial threads after the caller's
 * data, the kernel after its clocks and the multinode set-up.
 */
#include <cstdlib>
#include <cstring>

#include "core/kernel.h"
#include "core/kit_state.h"
#include "core/plain_text.h"
#include "core/subsystems.h"
#include "core/texts.h"
#include "jambkit/control.h"
#include "jambkit/messaging.h"
#include "jambkit/output.h"
#include "jambkit/session.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/signals.h"

namespace wk {
namespace {

// Stays set from the first wk_init until wk_exit calls clear_initialised, after which a later
// wk_init builds a fresh session.
bool initialised_flag = false;
// While this is set wk_init returns at once and leaves initialised_flag as it was, so
// init_if_needed starts nothing.
bool configuring_flag = false;
// Lets wk_init past its once-only guard and first_call_steps, straight to the main set-up steps.
bool from_configuration_flag = false;

// The session's events live for the whole process and are never destroyed:
// the signal watcher and the kernel thread may still post and wait on them
// while exit-time destructors run.
KitEvents &event_storage()
{
    static KitEvents *const storage = new KitEvents;
    return *storage;
}
bool events_made = false;
char *line_buffers[LINE_BUFFERS];
SessionMarks marks;

// Cuts src to fit and always ends it with a NUL: a 10-byte dest takes at most 9 characters. size
// must be at least 1, since size - 1 would wrap round at 0.
void copy_text(char *dest, size_t size, const char *src)
{
    const size_t length = strnlen(src, size - 1);
    memcpy(dest, src, length);
    dest[length] = '\0';
}

// A fresh session's events: none posted, the wait groups built anew.
void make_events()
{
    KitEvents &e = event_storage();
    for (plat::Event *event : {&e.exit_request, &e.shutdown, &e.input_available,
                               &e.message_arrived, &e.inactivity_warning, &e.time_warning,
                               &e.serial_in_ended, &e.serial_out_ended, &e.pipe_ended})
        event->reset();
    // The groups outlive a session, so they are emptied first; otherwise a second session would
    // add the same events again.
    e.wait_any.clear();
    e.thread_end.clear();
    e.wait_any.add(&e.input_available, WAIT_INPUT);
    e.wait_any.add(&e.time_warning, WAIT_TIME_WARNING);
    e.wait_any.add(&e.inactivity_warning, WAIT_INACTIVITY_WARNING);
    e.wait_any.add(&e.message_arrived, WAIT_MESSAGE);
    e.wait_any.add(&e.exit_request, WAIT_EXIT_REQUEST);
    e.thread_end.add(&e.serial_in_ended);
    e.thread_end.add(&e.serial_out_ended);
    e.thread_end.add(&e.pipe_ended);
    events_made = true;
}

}  // namespace

// Fresh buffers come zeroed from calloc, but one kept from an earlier call keeps its old contents.
void allocate_line_buffers()
{
    for (char *&buffer : line_buffers) {
        if (buffer != nullptr)
            continue;  // still there from an earlier call
        buffer = static_cast<char *>(calloc(LINE_BUFFER_SIZE, 1));
        if (buffer == nullptr)
            fatal("Critical Error [Wicket]: Not enough memory.\n", 0, WK_CONTROL.errorlevel[1]);
    }
}

namespace {

// The TASK variable wins over _NODE_NUMBER, and both win over a node already in the control
// record; only the first two mark the node as fixed. With TASK=3 and _NODE_NUMBER 5 the node is 3.
void choose_node()
{
    wk_control_t &c = WK_CONTROL;
    marks.node_fixed = false;
    if (const char *task = getenv("TASK")) {
        c.node = static_cast<uint16_t>(atoi(task));
        marks.node_fixed = true;
    } else if (_NODE_NUMBER != 0xFFFF) {
        c.node = static_cast<uint16_t>(_NODE_NUMBER);
        marks.node_fixed = true;
    } else if (c.node == 0) {
        c.node = 1;
    }
}

void multinode_defaults()
{
    wk_control_t &c = WK_CONTROL;
    // finish starts the pipes only from two nodes up, so the 0 set here keeps them off. An unset
    // count becomes 10, while a count of 1 stays and also runs without pipes.
    if (c.single_node)
        c.max_nodes = 0;
    else if (c.max_nodes == 0)
        c.max_nodes = 10;
    fill_pipe_name();
}

void caller_defaults()
{
    wk_control_t &c = WK_CONTROL;
    // With the custom type the program has filled in the caller itself, so only gaps are closed
    // here. For the other types these fields are reset before read_caller_data runs, so that what
    // it stores afterwards stands.
    if (c.drop_file_type == WK_DROP_CUSTOM) {
        if (c.user_timelimit == 0)
            c.user_timelimit = 30;
        if (c.port == -1)
            c.baud = 0;
        return;
    }
    c.user_ansi = 0;
    c.user_avatar = 0;
    c.user_rip = 0;
    c.user_attribute = 6;
    c.user_screen_length = 23;
    c.user_page_pausing = 1;
    c.page_duration = 15;
}

void session_defaults()
{
    wk_control_t &c = WK_CONTROL;
    const uint8_t single_lines[6] = {218, 196, 191, 179, 192, 217};
    memcpy(c.box_chars, single_lines, sizeof single_lines);
    c.user_wants_chat = 0;
    c.user_keyboard_on = 1;
    c.sysop_next = 0;
    c.list_abort_keys = 1;
    c.list_pause_keys = 1;
    c.page_reason[0] = '\0';
    c.show_message_function = wk_show_message;
    c.message_key = 27;
}

// Tells name_defaults that the caller was made up here and may need a name; read_caller_data
// clears it for each session.
bool forced_local_session = false;

// The security of the sysop in a local session, when the door sets none
// (the level the story door gives its own local sessions).
constexpr uint16_t LOCAL_SYSOP_SECURITY = 1000;

// The made-up session of a sysop at the console.
void make_local_session()
{
    wk_control_t &c = WK_CONTROL;
    c.drop_file_type = WK_DROP_NONE;
    c.baud = 0;
    c.user_ansi = 1;
    c.user_timelimit = 60;
    // The caller is the sysop at the console: with the lowest level a door
    // would hide its sysop's own functions from them.
    if (c.user_security == 0)
        c.user_security = LOCAL_SYSOP_SECURITY;
    const char *location = config_system_name();
    if (location == nullptr || *location == '\0')
        location = c.system_name[0] ? c.system_name : "Unknown Location";
    copy_text(c.user_location, sizeof c.user_location, location);
    forced_local_session = true;
}

// The first source that applies wins: drop files disabled, a forced local session, data from the
// program, then the drop file. Only when all of these yield nothing does the hook get its turn.
void read_caller_data()
{
    wk_control_t &c = WK_CONTROL;
    forced_local_session = false;
    if (c.disable & WK_DISABLE_DROPFILE) {
        c.drop_file_type = WK_DROP_NONE;
        return;
    }
    if (c.force_local) {
        make_local_session();
        return;
    }
    if (c.drop_file_type == WK_DROP_CUSTOM)
        return;
    if (dropfile_read_primary()) {
        dropfile_read_extras();
        return;
    }
    // Cleared before the hook runs, so another type found afterwards means the hook supplied the
    // caller. The hook may instead set force_local; if it does neither, the start-up is fatal.
    c.drop_file_type = WK_DROP_NONE;
    if (c.no_dropfile_hook)
        c.no_dropfile_hook();
    if (c.force_local) {
        make_local_session();
        return;
    }
    if (c.drop_file_type == WK_DROP_NONE)
        fatal("Critical Error [Wicket]: Unable to read door information (drop) file.\n", 0,
              c.errorlevel[1]);
}

// These are set without looking at the old values, so whatever the program stored in them before
// is lost. after_init_hook runs later and can still change them.
void always_set_fields()
{
    wk_control_t &c = WK_CONTROL;
    c.no_exit = 0;
    c.attrib_prefix_char = 0x40;
    c.colour_delimiter = 0x60;
    c.page_mode = 2;
    c.paging_start = 1440;
    c.paging_end = 1440;
    c.inactivity = 200;
    c.inactivity_warn_window = 10;
    c.cur_attrib = -1;
    c.clear_on_exit = 1;
    c.no_ra_codes = 1;
}

void withhold_door_time()
{
    wk_control_t &c = WK_CONTROL;
    // Taken before the cut, because settle_time compares against the full limit. With a limit of
    // 60 and a maximum of 45, 15 minutes are withheld and the limit becomes 45; the exit adds the
    // 15 back. A maximum of 0 or above 1440 cuts nothing.
    marks.timelimit_at_entry = c.user_timelimit;
    if (c.maximum_door_time >= 1 && c.maximum_door_time <= 1440 &&
        c.maximum_door_time < c.user_timelimit) {
        c.time_withheld = static_cast<int16_t>(c.user_timelimit - c.maximum_door_time);
        c.user_timelimit = static_cast<int16_t>(c.maximum_door_time);
    }
}

// The caller's names come from the BBS's drop file and reach other
// callers' terminals, the player file and the log: no control bytes.
void plain_caller_names()
{
    wk_control_t &c = WK_CONTROL;
    strip_control_bytes(c.user_name);
    strip_control_bytes(c.user_handle);
}

void name_defaults()
{
    wk_control_t &c = WK_CONTROL;
    // Filled first because it is the last fallback for the user name below.
    if (c.sysop_name[0] == '\0')
        copy_text(c.sysop_name, sizeof c.sysop_name, "Sysop");
    if (forced_local_session && c.user_name[0] == '\0') {
        const char *name = config_sysop_name();
        if (name == nullptr || *name == '\0')
            name = c.sysop_name;
        copy_text(c.user_name, sizeof c.user_name, name);
    }
}

// Fatal level of the thread start-up steps: entry 1 when entry 0 is set.
int startup_failure_level()
{
    return thread_failure_level();
}

void finish()
{
    wk_control_t &c = WK_CONTROL;
    fill_default_colours();
    always_set_fields();
    if (c.logfile_name[0] == '\0')
        copy_text(c.logfile_name, sizeof c.logfile_name, "DOOR.LOG");
    set_default_texts();
    if (c.program_name[0] == '\0')
        copy_text(c.program_name, sizeof c.program_name, "Jambkit 5.00");
    log_fill_messages();
    withhold_door_time();
    plain_caller_names();
    name_defaults();

    marks.saved_baud = c.baud;
    if (!serial_start())
        fatal("\nCritical Error initializing serial communications thread!", 0,
              startup_failure_level());
    kernel_reset_clocks();
    c.statusline_on = 1;
    console_server_start();
    if (!video_start())
        fatal("\nCritical Error initializing video subsystem!", 0, startup_failure_level());
    screen_set_output_rows(1, 23);
    if (c.max_nodes >= 2 && !c.single_node) {
        if (!pipes_start())
            terminate_process(startup_failure_level());
    } else {
        events().pipe_ended.post();
    }
    if (!kernel_start()) {
        console_message("\n\aCannot create kernel thread!");
        plat::sleep_ms(5000);
        fatal("\n\aCritical error initializing kernel thread!", 0, startup_failure_level());
    }
    status_start();
    mark_session_running();
    if (c.after_init_hook)
        c.after_init_hook();
    if (c.user_rip)
        screen_clear();
}

// A caller hanging up or the BBS ending the door: end through wk_exit.
void on_hangup_signal(int)
{
    post_exit_request(error_level(2, 1), EXIT_CARRIER_LOST);
}

void first_call_steps()
{
    wk_control_t &c = WK_CONTROL;
    fill_colour_names();
    config_fill_keyword_tables();
    console_server_add_keyword();
    make_events();
    end_session_at_process_exit();
    plat::signals_install(on_hangup_signal);
    if (c.before_init_hook)
        c.before_init_hook();
}

}  // namespace

bool initialised()
{
    return initialised_flag;
}

void clear_initialised()
{
    initialised_flag = false;
}

KitEvents &events()
{
    // Builds the events for callers that come before wk_init; first_call_steps resets them again,
    // so anything posted earlier is dropped.
    if (!events_made)
        make_events();
    return event_storage();
}

char *line_buffer(int index)
{
    if (index < 0 || index >= LINE_BUFFERS)
        return nullptr;
    return line_buffers[index];
}

void free_line_buffers()
{
    for (char *&buffer : line_buffers) {
        free(buffer);
        // The null lets allocate_line_buffers allocate again and makes a second call here
        // harmless.
        buffer = nullptr;
    }
}

SessionMarks &session_marks()
{
    return marks;
}

void set_configuring(bool on)
{
    configuring_flag = on;
}

void set_called_from_configuration(bool on)
{
    from_configuration_flag = on;
}

void init_if_needed()
{
    if (!initialised_flag)
        wk_init();
}

}  // namespace wk

using namespace wk;

extern "C" WK_API void wk_init(void)
{
    wk_control_t &c = WK_CONTROL;
    if (configuring_flag)
        return;
    if (!from_configuration_flag) {
        if (initialised_flag)
            return;
        initialised_flag = true;
        first_call_steps();
        if (c.config_function) {
            c.config_function();
            return;
        }
    }
    srand(static_cast<unsigned>(plat::calendar_now()));
    random_seed(static_cast<uint32_t>(plat::calendar_now()));
    marks.start = plat::calendar_now();
    allocate_line_buffers();
    choose_node();
    multinode_defaults();
    messaging_register_keys();
    caller_defaults();
    line_prepare();
    if (!keyboard_start(c.input_buffer_size ? c.input_buffer_size : 256))
        fatal("\n\aCritical error:  cannot initialize keyboard module!", 0, c.errorlevel[1]);
    session_defaults();
    read_caller_data();
    line_choose();
    finish();
}
