#include "InspectorThread.h"

namespace qv {
namespace {

class ImmediateThread final : public InspectorThread {
public:
    void ask(std::function<Reply()> question) override
    {
        if (const Reply reply = question())
            reply();
    }
};

} // namespace

InspectorThread& InspectorThread::immediate()
{
    static ImmediateThread thread;
    return thread;
}

} // namespace qv
