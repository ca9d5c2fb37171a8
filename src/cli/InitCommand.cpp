#include "CliCommands.h"

namespace zvit {

int runInit(CliContext& context, const CliArgs& args)
{
    if (args.size() != 1)
        return context.fail("використання: init DIR");
    // The pristine shipped data lies beside the executables' folder.
    const fs::path shipped = ProgramFolder::shippedDataBeside(ProgramFolder::executableFolder());
    if (auto s = ProgramFolder::layOut(shipped, args[0]); !s)
        return context.fail(s.error().message);
    context.out << fs::absolute(args[0]).lexically_normal().string() << "\n";
    return 0;
}

}  // namespace zvit
