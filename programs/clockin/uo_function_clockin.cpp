/*
 * Speaks an amount by turning it into money words and playing a wave file for each word found in
 * the table, and gives f_run a one-argument form. wave_files() does the lookup and f_readnum()
 * plays its result; wave_folder has to be set first, as clockin::open() does.
 */
#include "programs/clockin/uo_function_clockin.hpp"

#include <array>
#include <utility>

#include "runtime/core/files.hpp"
#include "runtime/core/text.hpp"

namespace {

// The money words and the file each plays; 拾 plays the file of the simple 十.
constexpr std::array<std::pair<const char*, const char*>, 19> wave_names = {{
    {"零", "0"},  {"壹", "1"},  {"贰", "2"},  {"叁", "3"},  {"肆", "4"},  {"伍", "5"},  {"陆", "6"},
    {"柒", "7"},  {"捌", "8"},  {"玖", "9"},  {"拾", "十"}, {"佰", "佰"}, {"仟", "仟"}, {"万", "万"},
    {"亿", "亿"}, {"元", "元"}, {"角", "角"}, {"分", "分"}, {"整", "整"},
}};

}  // namespace

std::vector<std::string> uo_function_clockin::wave_files(rt::decimal ld_amount) const {
    const std::string words = f_numcovert(ld_amount);
    const std::string folder = rt::native_path(wave_folder);
    std::vector<std::string> files;
    // Steps by character, not byte, since a word takes several bytes; "贰拾" gives 2.wav, then
    // 十.wav.
    for (std::int64_t i = 1; i <= rt::len(words); ++i) {
        const std::string ch = rt::mid(words, i, 1);
        for (const auto& [word, file] : wave_names)
            if (ch == word) files.push_back(folder + "/" + file + ".wav");
    }
    return files;
}

void uo_function_clockin::f_readnum(rt::decimal ld_amount) const {
    for (const std::string& file : wave_files(ld_amount)) f_playsound(file);
}

bool uo_function_clockin::f_run(std::string_view ls_commandline) {
    return uo_function::f_run(ls_commandline, "", true, false);
}
