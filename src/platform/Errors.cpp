/*
 * Adds a full stop where the message lacks one; an empty message becomes ".".
 */
#include "platform/Errors.h"

std::string ErrorBoxText(const std::string& message) {
  if (!message.empty() && message.back() == '.') return message;
  return message + ".";
}
