/* texts.h - built-in texts, colour words and colour defaults of wk_init. */
#ifndef JAMBKIT_CORE_TEXTS_H
#define JAMBKIT_CORE_TEXTS_H

namespace wk {

void fill_colour_names();
void fill_default_colours();
// Sets every text of the record's text group (not pipe_name) and the continue keys.
void set_default_texts();
void fill_pipe_name();

}  // namespace wk

#endif
