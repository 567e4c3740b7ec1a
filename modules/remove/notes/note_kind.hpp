// The kinds of note (pickup notes, arrival notes): single-row records of
// pieces collected on, or goods delivered by, a route. Both kinds have the
// same sixteen columns in the same order and are entered, saved and printed
// the same way; a kind names what differs: its table and objects, the columns
// of its number, transfer document and marking, and its texts.
#pragma once

#include <string>

namespace remove_lib {

struct note_kind {
    // The table, its key (the note's number) and the transfer document the
    // note belongs to; the marking's flag (0 done, 1 not yet), who did it,
    // and on which date and at what time.
    std::string table;
    std::string number;
    std::string transfer;
    std::string flag;
    std::string person;
    std::string person_date;
    std::string person_time;

    // The data-window objects, the entry window's class and the rights code
    // of the kind's page and query window.
    std::string add_object;
    std::string brow_object;
    std::string entry_window;
    std::string module_code;

    // The note's name (the entry window's title) and the captions of the
    // columns that differ; the form's labels are the captions with "："
    // except the person's, which is spaced out.
    std::string noun;
    std::string number_caption;
    std::string transfer_caption;
    std::string flag_caption;
    std::string person_caption;
    std::string person_label;
    std::string person_date_caption;
    std::string person_time_caption;

    // The save's messages: the checks that differ between the kinds, the
    // failed write, the slip's question, and the log lines (module, then the
    // text before the number of a note added or changed).
    std::string no_number;
    std::string duplicate_number;
    std::string no_store;
    std::string no_amount;
    std::string no_date;
    std::string write_failed;
    std::string print_question;
    std::string log_module;
    std::string log_added;
    std::string log_modified;

    // The page and the query window: the log line's text before the numbers
    // of deleted notes, a failed delete, a failed marking, the word the staff
    // chooser asks with ("提" collected, "送" delivered), the query window's
    // title and the captions of its place and person fields, and the page's
    // person filter.
    std::string log_deleted;
    std::string delete_failed;
    std::string mark_failed;
    std::string mark_word;
    std::string query_title;
    std::string query_place_label;
    std::string bar_person_label;

    // The slip: its title, the signature line and the number mask of the
    // route's trips.
    std::string slip_title;
    std::string signature;
    std::string trips_mask;
};

// Pickup notes (kc_thgl, "提货单"): pieces the store has to have collected.
const note_kind& pickup_note();

// Arrival notes (kc_dhgl, "到货单"): goods delivered to the store.
const note_kind& arrival_note();

}  // namespace remove_lib
