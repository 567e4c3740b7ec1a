// The application object of the point-of-sale program: its events as the
// runtime raises them (create, open, idle, systemerror, close, destroy).
// open() is the whole start-up: branding, settings, connection, the
// hidden-store switch, the store row, the login, the store code, the user's
// store, the till's rounding options, the POS number, the login log, the
// till's sale object (uo_sale), the sales window and the idle time.
//
// The idle time comes from the key LockTime of section "option" of
// tavrel.ini: the minutes a till may be left without input before idle()
// locks it. Missing, empty, 0, negative or not a whole number: never locked.
#pragma once

#include <memory>
#include <string>
#include <string_view>

class uo_function;
class uo_sale;

class pos {
  public:
    pos();
    ~pos();
    pos(const pos&) = delete;
    pos& operator=(const pos&) = delete;

    // Where the start-up ended.
    enum class outcome {
        none,            // open() has not run
        sale_window,     // the sales window is open
        no_database,     // the database settings were not confirmed
        no_login,        // the login was not confirmed
        other_store,     // the user belongs to another store
        no_store_code,   // this installation has no store code
        bad_pos_number,  // this computer's POS number is not two characters
    };

    // The program folder; empty takes the folder of the running program.
    std::string program_folder;

    void create();
    // The start-up; the command line is not used. True when the sales window
    // is open, so that the program runs until its last window closes.
    bool open(std::string_view commandline = {});
    // The user has been away (the runtime raises it after the idle time):
    // the lock window, unless it is open already.
    void idle();
    // A runtime error: opens w_system_error.
    void systemerror();
    // The program ends: switches the idle time off, destroys uo_fun, then
    // disconnects sqlca.
    void close();
    void destroy();

    const std::string& name() const { return name_; }
    outcome result() const { return result_; }

  private:
    bool user_store();
    void rounding_options();
    bool store_code();
    bool pos_number();
    void lock_time();
    bool stop(outcome why, const std::string& text);

    std::string name_;
    outcome result_ = outcome::none;
    std::unique_ptr<uo_function> fun_;
    std::unique_ptr<uo_sale> sale_;  // the global uo_sale while the till runs
    bool locks_ = false;             // the idle time is set
};

// Registers every class that the program opens by name: the stand-ins of
// base, the sales and lock windows, and the classes of the module libraries.
void pos_register_classes();
