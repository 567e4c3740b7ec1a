// The application object of the back-office program: its events as the
// runtime raises them (create, open, systemerror, close, destroy). open() is
// the whole start-up: single instance, branding, settings, connection, the
// exchange work file, the hidden-store switch, the store row, the login, the
// POS number, the login log, the user-kind check and the main window.
#pragma once

#include <memory>
#include <string>
#include <string_view>

class uo_function;

class tavrel {
  public:
    tavrel();
    ~tavrel();
    tavrel(const tavrel&) = delete;
    tavrel& operator=(const tavrel&) = delete;

    // Where the start-up ended.
    enum class outcome {
        none,             // open() has not run
        main_window,      // step 16: the main window is open
        already_running,  // step 3: another copy's main window is open
        no_database,      // step 7: the database settings were not confirmed
        no_login,         // step 12: the login was not confirmed
        ordinary_user,    // step 15: an ordinary user was refused
    };

    // The program folder; empty takes the folder of the running program.
    std::string program_folder;

    void create();
    // The start-up; the command line is not used. True when the main window
    // is open, so that the program runs until its last window closes.
    bool open(std::string_view commandline = {});
    // A runtime error: opens w_system_error.
    void systemerror();
    // The program ends: destroys uo_fun, then disconnects sqlca.
    void close();
    void destroy();

    const std::string& name() const { return name_; }
    outcome result() const { return result_; }

  private:
    bool single_instance();
    void erase_work_file();
    bool user_kind();

    std::string name_;
    outcome result_ = outcome::none;
    std::unique_ptr<uo_function> fun_;
};

// Registers every class that the program opens by name: the stand-ins of
// base and the classes of the module libraries.
void tavrel_register_classes();
