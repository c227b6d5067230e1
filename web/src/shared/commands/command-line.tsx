import type { Command } from './use-command';

import './command-line.css';

/**
 * The command's answer to a press that sent nothing: the missing permission, or that the request is already
 * under way. Always in the page, so a screen reader hears the line when it appears.
 */
export function CommandLine<Input, Answer>({ command }: { command: Command<Input, Answer> }) {
  return (
    <p className="command-line" role="status">
      {command.line}
    </p>
  );
}
