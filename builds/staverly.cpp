#include "cli/cli.hpp"
#include "platform/audio/audio.hpp"

int main(int argc, char** argv) { return cli_run(argc, argv, cli_profile, audio_open); }
