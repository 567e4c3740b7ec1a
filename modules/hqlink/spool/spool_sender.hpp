// The sender of the spool folder Upload: the exchange writers leave a file
// there with its upload marker (Upload/<key>.ini: the names of the files to
// send, one a line, in the order they go: a file's companion, its signature,
// before the file), and nothing a store spools leaves it until this sends
// it. For each marker it puts the named files onto the site's FTP servers
// (the first of the four of the FTP settings that takes the login, in its
// folder, where head office's fetch and the stores' receive look), asks the
// server in the same session for the size that arrived, and only when every
// file arrived whole removes the marker. A failure leaves files and marker
// for the next run and says why, with the server's reply where there was one.
//
// Only what the system spooled leaves: a plain file of the folder itself,
// opened without following a link and checked to be the file its name still
// stands for, then sent from that open file. A link, a hard link, an empty
// file or a marker in capitals is passed over with a line that says what it
// is; an Upload that is itself a link is refused whole, and nothing outside
// the folder is ever read as a marker or removed.
//
// programs/tools/spoolsend runs it on a program folder, from a timer of the
// system (README).
#pragma once

#include <string>
#include <vector>

class uo_function;

namespace hqlink {

struct spool_result {
    std::vector<std::string> sent;    // the files sent (a marker's last), their markers removed
    std::vector<std::string> failed;  // one line per marker left: its name and why
};

// Sends what the program folder's Upload holds, markers in name order. The
// FTP settings are read through sqlca (connected to the site's database).
spool_result send_spool(const std::string& program_folder, uo_function& fun);

// What a wizard does after it has spooled a file under `marker_key`: when
// spoolsend lies in the program folder it runs it at once (the user
// interface goes on meanwhile), so the file goes out whenever a server is
// reachable. `sent` when the file left, its marker gone; otherwise it waits
// in Upload for the next run of spoolsend (no spoolsend beside the program,
// no server reachable), and `why` is what spoolsend said of it (of this
// marker, or of its whole run: no database, an Upload it cannot read); ""
// when spoolsend is not there.
struct spooled_now {
    bool sent = false;
    std::string why;
};
spooled_now send_spooled_now(const std::string& program_folder, const std::string& marker_key);

}  // namespace hqlink
