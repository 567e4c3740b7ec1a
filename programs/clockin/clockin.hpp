// The application object of the time clock: its events as the runtime raises
// them (create, open, systemerror, close, destroy). open() is the whole
// start-up: the settings of the fixed folder, the connection, the store row,
// this computer's POS number and the sign-in window. There is no login.
//
// The installation's two fixed folders, the settings folder (tavrel.ini,
// install.ini and a standalone database) and the folder of the wave files,
// come from the environment: CLOCKIN_TAVREL_DIR and CLOCKIN_TEMP_DIR. Either
// unset or empty is the folder of the running program.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "modules/base/signin/db_settings.hpp"

class uo_function_clockin;

class clockin {
  public:
    clockin();
    ~clockin();
    clockin(const clockin&) = delete;
    clockin& operator=(const clockin&) = delete;

    // Where the start-up ended.
    enum class outcome {
        none,         // open() has not run
        window,       // the sign-in window is open
        no_database,  // the connection was refused
        no_shift,     // the window closed at once: this store has no shift
    };

    // The fixed folders; empty takes the environment's (see above).
    std::string settings_folder;
    std::string wave_folder;

    void create();
    // The start-up; the command line is not used. True while the sign-in
    // window is open, so that the program runs until it closes.
    bool open(std::string_view commandline = {});
    // A runtime error: opens w_system_error.
    void systemerror();
    // The program ends: destroys uo_fun, then disconnects sqlca (which
    // commits).
    void close();
    void destroy();

    const std::string& name() const { return name_; }
    outcome result() const { return result_; }

  private:
    bool connect();

    std::string name_;
    outcome result_ = outcome::none;
    std::unique_ptr<uo_function_clockin> fun_;
};

// The connection settings of tavrel.ini in the folder as the time clock
// reads them: every key defaults to "none", and "none" or an empty value
// counts as unset. DBMS, DSN, LogPass and Logid then take their defaults
// ("单机", "tavrel", empty, install.ini's Logid); Database and ServerName stay
// as read, ServerName in capitals. The ODBC login comes from install.ini,
// decoded.
base::db_settings clockin_settings(const std::string& folder);

// Registers every class that the time clock opens by name: the stand-ins of
// base, the sign-in window and its data-window objects.
void clockin_register_classes();
