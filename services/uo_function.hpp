// The services object: operating-system calls, programs, files, the FTP
// client, the card reader, encodings and amounts in words. Every program
// creates one into the global uo_fun at start-up; the module libraries call
// it from there. Message boxes go through services::show_message, waiting
// lets events run through services::yield_events.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/core/value.hpp"

namespace rt::ui {
class window;
}

class uo_function {
  public:
    // --- FTP servers 1 to 4 --------------------------------------------------
    // f_ftp and f_ftpgetfile reload all four from the sys_option rows "FTP1" to
    // "FTP4" at the start of every call; f_ftptest uses server 1 as it stands
    // (the FTP settings window fills it with the server under test). The
    // passwords are clear text in memory only; a port of 0 means 21.
    std::string gs_ftpserver1, gs_ftpserver2, gs_ftpserver3, gs_ftpserver4;
    std::string gs_ftploginuser1, gs_ftploginuser2, gs_ftploginuser3, gs_ftploginuser4;
    std::string gs_ftploginpass1, gs_ftploginpass2, gs_ftploginpass3, gs_ftploginpass4;
    std::int64_t gl_ftploginport1 = 0, gl_ftploginport2 = 0, gl_ftploginport3 = 0, gl_ftploginport4 = 0;
    std::string gs_ftpdir1, gs_ftpdir2, gs_ftpdir3, gs_ftpdir4;
    // How long the FTP client waits, in seconds, so that a dead server fails
    // instead of holding the program: for the connection, for each answer of
    // the server (and for its data connection), and for a transfer that moves
    // no byte.
    struct ftp_limits {
        long connect = 10;
        long answer = 30;
        long stall = 60;
    };
    ftp_limits il_ftp_limits;
    // Why the last f_ftp failed, for the caller's log: the step, the server
    // and the server's own reply where there was one; empty after a success.
    std::string is_ftp_error;
    // How many times this object's FTP calls tried a step once more (a
    // login or folder change left unanswered, a download that stalled or
    // broke off): a sound server on a sound line needs none.
    long il_ftp_retries = 0;
    // After a "GET" that failed: true when the server said it has no such
    // file, false when the fetch itself failed (no login, a transfer cut
    // off, no room here), which is_ftp_error then tells.
    bool ib_ftp_missing = false;
    // After a "PUT" that succeeded: the size the server gives for the file
    // where it went, asked in the same session; nothing when it gave none.
    std::optional<std::int64_t> il_ftp_put_size;

    // --- program, computer, files, programs run ------------------------------
    // The folder of the running program, without a trailing separator.
    std::string f_path() const;
    // This computer's network name; empty when it cannot be read.
    std::string f_computername() const;
    // Writes ls_str as one line into gs_path/ls_filename, replacing the file
    // (the line lands under a temporary name first, so a reader never sees half
    // a file). The name must stay inside the program folder ("\" counts as a
    // separator); its folder must exist. On failure: the write-error message,
    // false.
    bool f_createfile(std::string_view ls_filename, std::string_view ls_str);
    // Deletes a file; with lb_del its read-only state is cleared first. True
    // when the file was deleted. No message.
    bool f_deletefile(std::string_view ls_file, bool lb_del);
    // Runs one command and waits for its end, letting events run meanwhile when
    // lb_yield is set. The command is ls_exe, a blank and ls_parm, split into
    // arguments (double quotes group); the first is the program, started
    // without a shell, so no argument can change the command. "Copy S T" and
    // "Del F" are done here as file operations. True once the command has
    // ended, whatever its outcome; false after a message when it could not be
    // started. Programs here have no window of their own: lb_show changes
    // nothing.
    bool f_run(std::string_view ls_exe, std::string_view ls_parm, bool lb_yield, bool lb_show);
    // The system's text for an error number.
    std::string f_runerror(std::int64_t code) const;

    // --- windows ----------------------------------------------------------------
    // A number greater than 0 when a top-level window whose title is exactly
    // ls_title is open in any program of this user on this machine (this one
    // included), else 0. Windows have no class numbers here: a class other
    // than 0 (any class) matches no window.
    std::int64_t f_findwindow(std::int64_t ll_class, std::string_view ls_title) const;
    // Centres w_win on the screen that the window layer reports: x and y
    // become half of what the screen's width and height exceed the window's
    // by, cut towards zero (negative for a window larger than the screen).
    // Without a window layer nothing moves.
    void f_movetocenter(rt::ui::window& w_win) const;

    // --- FTP client -----------------------------------------------------------
    // ls_model "PUT" (upload ls_file as ls_name), "GET" (download ls_name into
    // ls_file, never over an existing file; the new file is read-only) or
    // "DEL" (delete the remote file named by ls_file). Tries servers 1 to 4
    // and works with the first that accepts the login, in active mode. A
    // server folder that cannot be entered is told ("设置FTP服务器目录失败!!!");
    // "GET" and "DEL" then work in the login folder, while "PUT" makes the
    // missing folder and stops when it cannot, so that a file never lands
    // where nobody looks for it. lb_tip shows the outcome. True only when the
    // transfer or deletion succeeded; is_ftp_error then says why not.
    bool f_ftp(std::string_view ls_model, std::string_view ls_file, std::string_view ls_name, bool lb_tip);
    // Uploads the open file fd (from its start) as ls_name as f_ftp "PUT"
    // does, showing no outcome: the file a caller opened and checked is the
    // one sent, whatever its name meanwhile leads to. fd stays open.
    bool f_ftpputfile(int fd, std::string_view ls_name);
    // Downloads ls_name into ls_file as f_ftp "GET" does, showing no outcome.
    // A download that stalls past the limits (or breaks off) is tried once
    // more, on a new connection, before it fails.
    bool f_ftpgetfile(std::string_view ls_file, std::string_view ls_name);

    // While one lives, the f_ftp and f_ftpgetfile calls share one FTP session:
    // the servers read and logged in to once, at the first call, and the
    // server's folder entered once, for all the files of a batch (a night's
    // fetch of every store's upload and signature) instead of for each. A
    // session the server dropped is logged in to again at the next call; once
    // the login has failed twice in a row, the calls of the batch fail at
    // once, with that reason.
    // A batch begun inside another joins it; the session ends with the
    // outer one.
    class ftp_batch {
      public:
        explicit ftp_batch(uo_function& f);
        ~ftp_batch();
        ftp_batch(const ftp_batch&) = delete;
        ftp_batch& operator=(const ftp_batch&) = delete;

      private:
        uo_function& f_;
        bool owns_ = false;
    };
    struct ftp_kept;  // the session a batch keeps (its FTP client's own)
    // True when server 1, as its variables stand, accepts the login.
    bool f_ftptest();
    // The stored (protected) form of an FTP password for sys_option.xm03, and
    // back. The key is the installation file ftp.key in the program folder,
    // made on first use; the rows travel between the sites of a chain, so
    // every site holds head office's ftp.key (services/ftp_password.hpp).
    // Nothing when the key cannot be made. A stored value that is not in the
    // protected form is an earlier clear password and is taken as it is; a
    // protected value that does not open gives the empty text, and
    // f_ftppass_opens false.
    std::optional<std::string> f_ftppass_protect(std::string_view ls_pass) const;
    std::string f_ftppass_clear(std::string_view ls_stored) const;
    bool f_ftppass_opens(std::string_view ls_stored) const;
    // What a site is told of a password that does not open here.
    static std::string ftppass_foreign_text();

    // --- encodings --------------------------------------------------------------
    // Base64 (standard alphabet, "=" padding, blanks and line breaks ignored)
    // to text; malformed Base64 gives the empty text.
    std::string f_decode(std::string_view ls_text) const;
    // The scrambled form of a text: keyless, deterministic and one-way (the
    // SHA-256 digest in lower-case hex).
    std::string f_encrypt(std::string_view ls_text) const;
    // Reads the branding file OEM.INI of the program folder into st_oem and
    // sets gb_oem when its signature verifies against the installation's
    // public key oem.pem (RSA); an invalid file leaves st_oem empty and gb_oem
    // false. False only when there is no OEM.INI.
    bool f_oem();

    // --- numbers, sound, card reader ---------------------------------------------
    // An amount in Chinese capital money words, rounded to the fen.
    std::string f_numcovert(rt::decimal ld_amount) const;
    // Plays a wave file and returns when it has ended; returns at once when
    // there is no sound device or no player.
    void f_playsound(std::string_view ls_file) const;
    // Reads track 2 of a card swiped through the magnetic card reader on the
    // port that sys_option "启用HCE磁卡读写设备" names in xm02 ("COM1" when
    // null). The port's last character n picks the serial device: key COM<n>
    // of section HCE in tavrel.ini (e.g. COM1=/dev/ttyUSB0), else /dev/ttyS<n-1>.
    // Empty after a message when there is no port, the reader does not open
    // (the error number is errno) or the read fails (-1 no swipe within 10
    // seconds, -2 no track 2 in what came, or errno).
    std::string f_readhce() const;

  private:
    std::shared_ptr<ftp_kept> ftp_kept_;  // the session of an ftp_batch
};
